// CAboutDlg: template 100, "About Pyrelab".
#include "caboutdlg.h"

#include <QLabel>
#include <QPushButton>

#include "dialogunits.h"
#include "kvversion.h"
#include "pyrelabapp.h"

CAboutDlg::CAboutDlg(QWidget *pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("About Pyrelab"));
    setModal(true);

    auto *pIcon = new QLabel(this);
    pIcon->setObjectName(QStringLiteral("icon"));
    const QRect iconRect = MapDialogRect(QRect(11, 17, 20, 20));
    pIcon->setGeometry(iconRect);
    pIcon->setAlignment(Qt::AlignCenter);
    pIcon->setPixmap(CPyrelabApp::ApplicationIcon().pixmap(qMin(iconRect.width(), iconRect.height())));

    // Between the icon and OK: what the program is, its version and licence.
    auto *pText = new QLabel(this);
    pText->setObjectName(QStringLiteral("text"));
    pText->setText(QStringLiteral("Pyrelab %1\nKorvane particle-effect editor\n%2\n%3")
                       .arg(QLatin1String(Korvane::KvVersion), QLatin1String(Korvane::KvLicence),
                            QLatin1String(Korvane::KvCopyright)));
    pText->setWordWrap(true);
    pText->setGeometry(MapDialogRect(QRect(40, 7, 134, 44)));

    auto *pOk = new QPushButton(QStringLiteral("OK"), this);
    pOk->setObjectName(QStringLiteral("1"));
    pOk->setGeometry(MapDialogRect(QRect(178, 7, 50, 14)));
    pOk->setDefault(true);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(MapDialogRect(QRect(0, 0, 235, 55)).size());
}

QRect CAboutDlg::MapDialogRect(const QRect &rDialogUnits) const
{
    return MapDialogUnits(font(), rDialogUnits);
}
