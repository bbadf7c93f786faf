// CPyrelabDlg's layout: every control created in dialog units, in tab order,
// with its id as object name; the menu of keyboard commands.
#include "pyrelabdlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <tuple>
#include <vector>

#include "cglview.h"
#include "cpreviewwidget.h"
#include "dialogunits.h"

namespace {

// Where the dialog's client area measures, in dialog units.
const QSize DialogSize(551, 481);

// A group box with no id; its caption names it for the tests.
QGroupBox *Group(CPyrelabDlg *pDlg, const char *pszCaption, const QRect &rUnits)
{
    auto *pGroup = PlaceControl(*pDlg, new QGroupBox(QString::fromLatin1(pszCaption), pDlg), 0,
                                rUnits);
    pGroup->setObjectName(QStringLiteral("group:") + QString::fromLatin1(pszCaption));
    return pGroup;
}

// A static text with no id, left-aligned and vertically centred.
QLabel *Label(CPyrelabDlg *pDlg, const char *pszText, const QRect &rUnits)
{
    auto *pLabel = PlaceControl(*pDlg, new QLabel(QString::fromLatin1(pszText), pDlg), 0, rUnits);
    pLabel->setObjectName(QStringLiteral("label:") + QString::fromLatin1(pszText));
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return pLabel;
}

} // namespace

QRect CPyrelabDlg::MapDialogRect(const QRect &rDialogUnits) const
{
    return MapDialogUnits(font(), rDialogUnits);
}

void CPyrelabDlg::BuildControls()
{
    // Creation order is the tab order and the stacking order: each group box
    // comes before the controls drawn over it.
    QString sNoPreview;
    if (CPreviewWidget::CanCreateContext(&sNoPreview)) {
        m_pPreview = new CPreviewWidget(m_pGlView.get(), this);
        m_pPreviewCtrl = m_pPreview;
        m_pPreviewCtrl->setToolTip(tr("Right-drag to turn the scene, wheel to move nearer or farther"));
        connect(m_pPreview, &CPreviewWidget::SceneFailed, this, &CPyrelabDlg::OnPreviewFailed,
                Qt::QueuedConnection);
        connect(m_pPreview, &CPreviewWidget::SceneReady, this, &CPyrelabDlg::OnSceneReady);
    } else {
        auto *pFrame = new QFrame(this);
        pFrame->setFrameShape(QFrame::Box);
        pFrame->setStyleSheet(QStringLiteral("background: black;"));
        m_pPreviewCtrl = pFrame;
        // Told once the window is up, as a failed preview would tell it.
        QMetaObject::invokeMethod(this, [this, sNoPreview] { OnPreviewFailed(sNoPreview); },
                                  Qt::QueuedConnection);
    }
    PlaceControl(*this, m_pPreviewCtrl, IDC_PREVIEW, QRect(7, 7, 365, 326));
    m_pPreviewCtrl->installEventFilter(this);

    auto *pSave = PlaceControl(*this, new QPushButton(QStringLiteral("Save"), this), IDC_SAVE,
                               QRect(177, 337, 88, 14));
    auto *pLoad = PlaceControl(*this, new QPushButton(QStringLiteral("Load"), this), IDC_LOAD,
                               QRect(281, 337, 88, 14));
    auto *pReset = PlaceControl(*this, new QPushButton(QStringLiteral("Reset"), this), IDC_RESET,
                                QRect(177, 355, 88, 14));
    m_pQuit = PlaceControl(*this, new QPushButton(QStringLiteral("Quit"), this), IDOK_QUIT,
                           QRect(281, 355, 88, 14));
    m_pQuit->setDefault(true);
    pSave->setToolTip(tr("Save the effect as a .part file (Ctrl+S)"));
    pLoad->setToolTip(tr("Load an effect from a .part file (Ctrl+O)"));

    Group(this, "Scene options", QRect(13, 337, 156, 133));
    m_btnShowEmitter = PlaceControl(*this, new QCheckBox(QStringLiteral("Show emitter"), this),
                                    IDC_SHOW_EMITTER, QRect(23, 358, 58, 10));
    m_btnShowGrid = PlaceControl(*this, new QCheckBox(QStringLiteral("Show grille"), this),
                                 IDC_SHOW_GRID, QRect(23, 384, 53, 10));
    m_btnRotationY = PlaceControl(*this, new QCheckBox(QStringLiteral("Rotation Y"), this),
                                  IDC_ROTATION_Y, QRect(23, 410, 49, 10));
    m_btnRotationX = PlaceControl(*this, new QCheckBox(QStringLiteral("Rotation X"), this),
                                  IDC_ROTATION_X, QRect(23, 436, 49, 10));
    // Check boxes take the width their captions need; the group has room.
    for (QCheckBox *pCheck : {m_btnShowEmitter, m_btnShowGrid, m_btnRotationY, m_btnRotationX})
        pCheck->resize(qMax(pCheck->width(), pCheck->sizeHint().width()), pCheck->height());

    // A Linux window has no system menu of ours: the About item and the
    // keyboard commands live in this menu, where the user can find them.
    m_pMenuButton = PlaceControl(*this, new QToolButton(this), 0, QRect(96, 448, 66, 14));
    m_pMenuButton->setObjectName(QStringLiteral("menu"));
    m_pMenuButton->setText(tr("Menu"));
    m_pMenuButton->setPopupMode(QToolButton::InstantPopup);
    m_pMenuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *pMenu = new QMenu(m_pMenuButton);
    m_pMenuButton->setMenu(pMenu);

    Group(this, "Emitter", QRect(173, 372, 365, 98));
    Label(this, "Emitter type :", QRect(189, 385, 45, 8));
    m_cbEmitterType = PlaceControl(*this, new QComboBox(this), IDC_EMITTER_TYPE,
                                   QRect(243, 385, 88, 31));
    Group(this, "Position", QRect(183, 401, 149, 63));
    Group(this, "Texture", QRect(340, 382, 56, 81));
    m_pTextureFrame = PlaceControl(*this, new QLabel(this), IDC_TEXTURE_FRAME,
                                   QRect(345, 394, 44, 41));
    m_pTextureFrame->setFrameShape(QFrame::Box);
    m_pTextureFrame->setAlignment(Qt::AlignCenter);
    m_pTextureFrame->setStyleSheet(QStringLiteral("background: black; border: 1px solid black;"));
    auto *pChange = PlaceControl(*this, new QPushButton(QStringLiteral("Change"), this),
                                 IDC_CHANGE_TEXTURE, QRect(345, 442, 45, 14));

    Group(this, "Particule", QRect(378, 7, 161, 365));
    Label(this, "Particle type :", QRect(390, 17, 52, 12));
    m_cbParticleType = PlaceControl(*this, new QComboBox(this), IDC_PARTICLE_TYPE,
                                    QRect(442, 17, 52, 30));
    Group(this, "Life,Size,Growth ", QRect(385, 34, 149, 63));
    Group(this, "Color and Transparency", QRect(385, 97, 149, 78));
    Group(this, "Velocity", QRect(385, 175, 149, 63));
    Group(this, "Acceleration", QRect(385, 237, 149, 64));
    Group(this, "Gravity", QRect(385, 303, 149, 63));

    // The closed lists are one line high (the template's heights include the
    // dropped-down list); the kind list widens to show its longest entry.
    for (QComboBox *pCombo : {m_cbEmitterType, m_cbParticleType}) {
        pCombo->setEditable(false);
        pCombo->setMaxVisibleItems(10);
        pCombo->resize(pCombo->width(), qMin(pCombo->height(), MapDialogRect(QRect(0, 0, 1, 13)).height()));
    }

    // The rows, from the table. The value boxes only display.
    m_Rows.resize(PyrelabRows.size());
    for (std::size_t i = 0; i < PyrelabRows.size(); ++i) {
        const CPyrelabRow &row = PyrelabRows[i];
        RowControls &controls = m_Rows[i];
        controls.pRow = &row;
        const QRect editRect = MapDialogRect(QRect(row.nEditX, row.nEditY, row.nEditW, 14));
        controls.pLabel = PlaceControl(*this, new QLabel(QString::fromLatin1(row.pszLabel), this),
                                       0, QRect(row.nLabelX, row.nLabelY, row.nLabelW, 14));
        controls.pLabel->setObjectName(QStringLiteral("label:%1").arg(row.nEditId));
        controls.pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // A caption wider than its box may use the room up to the value box.
        controls.pLabel->resize(qMin(editRect.left() - controls.pLabel->x(),
                                     qMax(controls.pLabel->width(), controls.pLabel->sizeHint().width())),
                                controls.pLabel->height());
        controls.pEdit = new QLineEdit(this);
        controls.pEdit->setObjectName(QString::number(row.nEditId));
        controls.pEdit->setGeometry(editRect);
        controls.pEdit->setEnabled(false);
        controls.pEdit->setTextMargins(0, 0, 0, 0);
        // Disabled only so that nobody types into it: the value stays as
        // legible as any other text.
        QPalette palette = controls.pEdit->palette();
        palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
        controls.pEdit->setPalette(palette);
        controls.pSpin = PlaceControl(*this, new CSpinArrows(this), row.nSpinId,
                                      QRect(row.nSpinX, row.nSpinY, 11, 14));
        controls.pSpin->setToolTip(QString::fromLatin1(row.pszName));
        connect(controls.pSpin, &CSpinArrows::DeltaPosRequested, this,
                [this, &controls](CSpinArrows::DeltaPos *pDelta) { OnSpinDelta(controls, pDelta); },
                Qt::DirectConnection);
    }

    // Tab goes through the rows as they stand: the particle's rows top to
    // bottom, then the emitter's position, then its emission rows.
    std::vector<const RowControls *> tabOrder;
    for (const RowControls &row : m_Rows)
        tabOrder.push_back(&row);
    auto area = [](const CPyrelabRow &row) { return row.nSpinY < 372 ? 0 : row.nSpinX < 340 ? 1 : 2; };
    std::stable_sort(tabOrder.begin(), tabOrder.end(), [&area](const RowControls *a, const RowControls *b) {
        const CPyrelabRow &ra = *a->pRow, &rb = *b->pRow;
        return std::tuple(area(ra), ra.nSpinY, ra.nSpinX) < std::tuple(area(rb), rb.nSpinY, rb.nSpinX);
    });
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1]->pSpin, tabOrder[i]->pSpin);

    // Commands: buttons, check boxes and lists.
    connect(pSave, &QPushButton::clicked, this, &CPyrelabDlg::OnSave);
    connect(pLoad, &QPushButton::clicked, this, &CPyrelabDlg::OnLoad);
    connect(pReset, &QPushButton::clicked, this, &CPyrelabDlg::OnReset);
    connect(m_pQuit, &QPushButton::clicked, this, &CPyrelabDlg::accept);
    connect(pChange, &QPushButton::clicked, this, &CPyrelabDlg::OnChangeTexture);
    connect(m_btnShowGrid, &QCheckBox::toggled, this, &CPyrelabDlg::OnShowGrid);
    connect(m_btnShowEmitter, &QCheckBox::toggled, this, &CPyrelabDlg::OnShowEmitter);
    connect(m_cbEmitterType, &QComboBox::currentIndexChanged, this, &CPyrelabDlg::OnEmitterTypeChange);
    connect(m_cbParticleType, &QComboBox::currentIndexChanged, this, &CPyrelabDlg::OnParticleTypeChange);

    // Keyboard commands, listed in the menu with their keys. Window-wide, so
    // Space pauses even when a button has the focus, and never presses it.
    auto addCommand = [this, pMenu](const QString &sText, const QList<QKeySequence> &keys,
                                    auto slot) {
        auto *pAction = new QAction(sText, this);
        pAction->setShortcuts(keys);
        pAction->setShortcutContext(Qt::WindowShortcut);
        addAction(pAction);
        pMenu->addAction(pAction);
        connect(pAction, &QAction::triggered, this, slot);
        return pAction;
    };
    addCommand(tr("&Load..."), {QKeySequence(Qt::CTRL | Qt::Key_O)}, &CPyrelabDlg::OnLoad);
    addCommand(tr("&Save..."), {QKeySequence(Qt::CTRL | Qt::Key_S)}, &CPyrelabDlg::OnSave);
    pMenu->addSeparator();
    m_pUndoAction = addCommand(tr("&Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, &CPyrelabDlg::Undo);
    m_pRedoAction = addCommand(tr("&Redo"),
                               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                QKeySequence(Qt::CTRL | Qt::Key_Y)},
                               &CPyrelabDlg::Redo);
    m_pPauseAction = addCommand(tr("&Pause effect"), {QKeySequence(Qt::Key_Space)},
                                &CPyrelabDlg::TogglePause);
    m_pPauseAction->setCheckable(true);
    auto *pOverlay = new QAction(tr("Show &frame rate"), this);
    pOverlay->setCheckable(true);
    pOverlay->setChecked(true);
    pMenu->addAction(pOverlay);
    connect(pOverlay, &QAction::toggled, this, [this](bool bOn) { m_pGlView->m_bShowOverlay = bOn; });
    pMenu->addSeparator();
    // The About item keeps the text it has always had.
    addCommand(tr("&About Pyrelab..."), {QKeySequence(Qt::Key_F1)}, &CPyrelabDlg::OnAbout);

    // The window: the template's size, in the middle of the screen but never
    // with its title bar above the screen's top.
    setFixedSize(MapDialogRect(QRect(QPoint(0, 0), DialogSize)).size());
    if (const QScreen *pScreen = screen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(pScreen->availableGeometry().center());
        const QPoint corner = pScreen->availableGeometry().topLeft();
        move(qMax(frame.left(), corner.x()), qMax(frame.top(), corner.y()));
    }
}
