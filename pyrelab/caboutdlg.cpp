// CAboutDlg: the "About Pyrelab" box, with what a bug report needs to say
// about the program and the OpenGL it runs on.
#include "caboutdlg.h"

#include <QLabel>
#include <QPushButton>
#include <QtGlobal>

#include <algorithm>

#include "dialogunits.h"
#include "kvversion.h"
#include "pyrelabapp.h"

CAboutDlg::CAboutDlg(const QString &sRenderer, QWidget *pParent)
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

    // Between the icon and OK: what the program is, its version and licence,
    // and what it runs on (what a bug report needs).
    auto *pText = new QLabel(this);
    pText->setObjectName(QStringLiteral("text"));
    pText->setTextFormat(Qt::PlainText);
    pText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pText->setText(QStringLiteral("Pyrelab %1\nThe Korvane particle-effect editor: make and tune "
                                  "particle effects with a live preview.\n%2\n%3\n\nQt %4\nOpenGL: %5")
                       .arg(QLatin1String(Korvane::KvVersion), QLatin1String(Korvane::KvLicence),
                            QLatin1String(Korvane::KvCopyright), QLatin1String(qVersion()),
                            sRenderer.isEmpty() ? tr("unknown") : sRenderer));
    pText->setWordWrap(true);
    const QRect textRect = MapDialogRect(QRect(40, 7, 134, 44));
    pText->setGeometry(textRect);
    pText->resize(textRect.width(), std::max(textRect.height(), pText->heightForWidth(textRect.width())));

    auto *pOk = new QPushButton(QStringLiteral("OK"), this);
    pOk->setObjectName(QStringLiteral("1"));
    pOk->setGeometry(MapDialogRect(QRect(178, 7, 50, 14)));
    pOk->setDefault(true);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);

    // The designed box, taller where the text needs it.
    const QSize designed = MapDialogRect(QRect(0, 0, 235, 55)).size();
    const int nBottomMargin = MapDialogRect(QRect(0, 0, 1, 7)).height();
    setFixedSize(designed.width(), std::max(designed.height(), pText->geometry().bottom() + 1 + nBottomMargin));
}

QRect CAboutDlg::MapDialogRect(const QRect &rDialogUnits) const
{
    return MapDialogUnits(font(), rDialogUnits);
}
