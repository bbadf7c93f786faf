// CPyrelabDlg: layout, parameter rows, camera, commands and history of the
// particle editor's window.
#include "pyrelabdlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImageReader>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardItemModel>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "caboutdlg.h"
#include "cglview.h"
#include "cpreviewwidget.h"
#include "dialogunits.h"
#include "object/kvparticulefile.h"
#include "pyrelabapp.h"
#include "pyrelabeffectfile.h"
#include "texturefile.h"

namespace {

const char *const ProgramName = "Pyrelab";

// Where the dialog's client area measures, in dialog units.
const QSize DialogSize(551, 481);

// Wheel travel of one notch.
constexpr int WheelNotch = 120;

// Gives a control its id as object name and its place in dialog units.
template <typename TWidget>
TWidget *Place(const CPyrelabDlg *pDlg, TWidget *pWidget, int nId, const QRect &rUnits)
{
    if (nId != 0)
        pWidget->setObjectName(QString::number(nId));
    pWidget->setGeometry(pDlg->MapDialogRect(rUnits));
    return pWidget;
}

// A group box with no id; its caption names it for the tests.
QGroupBox *Group(CPyrelabDlg *pDlg, const char *pszCaption, const QRect &rUnits)
{
    auto *pGroup = Place(pDlg, new QGroupBox(QString::fromLatin1(pszCaption), pDlg), 0, rUnits);
    pGroup->setObjectName(QStringLiteral("group:") + QString::fromLatin1(pszCaption));
    return pGroup;
}

// A static text with no id, left-aligned and vertically centred.
QLabel *Label(CPyrelabDlg *pDlg, const char *pszText, const QRect &rUnits)
{
    auto *pLabel = Place(pDlg, new QLabel(QString::fromLatin1(pszText), pDlg), 0, rUnits);
    pLabel->setObjectName(QStringLiteral("label:") + QString::fromLatin1(pszText));
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return pLabel;
}

const QStringList EffectFilters = {QStringLiteral("Texture Files (*.part)"),
                                   QStringLiteral("All Files (*)")};
const QStringList BitmapFilters = {QStringLiteral("Texture Files (*.bmp)"),
                                   QStringLiteral("All Files (*)")};

} // namespace

CPyrelabDlg::CPyrelabDlg(QWidget *pParent)
    : QDialog(pParent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_pGlView(std::make_unique<CGlView>()), m_hIcon(CPyrelabApp::ApplicationIcon())
{
    setWindowTitle(QStringLiteral("Pyrelab[*]"));
    BuildControls();
    setFixedSize(MapDialogRect(QRect(QPoint(0, 0), DialogSize)).size());
    if (const QScreen *pScreen = screen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(pScreen->availableGeometry().center());
        const QPoint corner = pScreen->availableGeometry().topLeft();
        move(qMax(frame.left(), corner.x()), qMax(frame.top(), corner.y()));
    }
    OnInitDialog();
}

CPyrelabDlg::~CPyrelabDlg()
{
    m_Timer.stop();
    // The preview frees its GL objects through the view: it goes first.
    delete m_pPreviewCtrl;
    m_pPreviewCtrl = nullptr;
    m_pPreview = nullptr;
}

KvCSystemeParticule &CPyrelabDlg::System()
{
    return m_pGlView->m_System;
}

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
    Place(this, m_pPreviewCtrl, IDC_PREVIEW, QRect(7, 7, 365, 326));
    m_pPreviewCtrl->installEventFilter(this);

    auto *pSave = Place(this, new QPushButton(QStringLiteral("Save"), this), IDC_SAVE,
                        QRect(177, 337, 88, 14));
    auto *pLoad = Place(this, new QPushButton(QStringLiteral("Load"), this), IDC_LOAD,
                        QRect(281, 337, 88, 14));
    auto *pReset = Place(this, new QPushButton(QStringLiteral("Reset"), this), IDC_RESET,
                         QRect(177, 355, 88, 14));
    m_pQuit = Place(this, new QPushButton(QStringLiteral("Quit"), this), IDOK_QUIT,
                    QRect(281, 355, 88, 14));
    m_pQuit->setDefault(true);
    pSave->setToolTip(tr("Save the effect as a .part file (Ctrl+S)"));
    pLoad->setToolTip(tr("Load an effect from a .part file (Ctrl+O)"));

    Group(this, "Scene options", QRect(13, 337, 156, 133));
    m_btnShowEmitter = Place(this, new QCheckBox(QStringLiteral("Show emitter"), this),
                             IDC_SHOW_EMITTER, QRect(23, 358, 58, 10));
    m_btnShowGrid = Place(this, new QCheckBox(QStringLiteral("Show grille"), this), IDC_SHOW_GRID,
                          QRect(23, 384, 53, 10));
    m_btnRotationY = Place(this, new QCheckBox(QStringLiteral("Rotation Y"), this), IDC_ROTATION_Y,
                           QRect(23, 410, 49, 10));
    m_btnRotationX = Place(this, new QCheckBox(QStringLiteral("Rotation X"), this), IDC_ROTATION_X,
                           QRect(23, 436, 49, 10));
    // Check boxes take the width their captions need; the group has room.
    for (QCheckBox *pCheck : {m_btnShowEmitter, m_btnShowGrid, m_btnRotationY, m_btnRotationX})
        pCheck->resize(qMax(pCheck->width(), pCheck->sizeHint().width()), pCheck->height());

    // A Linux window has no system menu of ours: the About item and the
    // keyboard commands live in this menu, where the user can find them.
    m_pMenuButton = Place(this, new QToolButton(this), 0, QRect(96, 448, 66, 14));
    m_pMenuButton->setObjectName(QStringLiteral("menu"));
    m_pMenuButton->setText(tr("Menu"));
    m_pMenuButton->setPopupMode(QToolButton::InstantPopup);
    m_pMenuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *pMenu = new QMenu(m_pMenuButton);
    m_pMenuButton->setMenu(pMenu);

    Group(this, "Emitter", QRect(173, 372, 365, 98));
    Label(this, "Emitter type :", QRect(189, 385, 45, 8));
    m_cbEmitterType = Place(this, new QComboBox(this), IDC_EMITTER_TYPE, QRect(243, 385, 88, 31));
    Group(this, "Position", QRect(183, 401, 149, 63));
    Group(this, "Texture", QRect(340, 382, 56, 81));
    m_pTextureFrame = Place(this, new QLabel(this), IDC_TEXTURE_FRAME, QRect(345, 394, 44, 41));
    m_pTextureFrame->setFrameShape(QFrame::Box);
    m_pTextureFrame->setAlignment(Qt::AlignCenter);
    m_pTextureFrame->setStyleSheet(QStringLiteral("background: black; border: 1px solid black;"));
    auto *pChange = Place(this, new QPushButton(QStringLiteral("Change"), this),
                          IDC_CHANGE_TEXTURE, QRect(345, 442, 45, 14));

    Group(this, "Particule", QRect(378, 7, 161, 365));
    Label(this, "Particle type :", QRect(390, 17, 52, 12));
    m_cbParticleType = Place(this, new QComboBox(this), IDC_PARTICLE_TYPE, QRect(442, 17, 52, 30));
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
    for (std::size_t i = 0; i < PyrelabRows.size(); ++i) {
        const CPyrelabRow &row = PyrelabRows[i];
        RowControls &controls = m_Rows[i];
        controls.pRow = &row;
        const QRect editRect = MapDialogRect(QRect(row.nEditX, row.nEditY, row.nEditW, 14));
        controls.pLabel = Place(this, new QLabel(QString::fromLatin1(row.pszLabel), this), 0,
                                QRect(row.nLabelX, row.nLabelY, row.nLabelW, 14));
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
        controls.pSpin = Place(this, new CSpinArrows(this), row.nSpinId,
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
}

void CPyrelabDlg::OnInitDialog()
{
    setWindowIcon(m_hIcon);
    m_pGlView->m_bShowOverlay = true;

    // The lists: each entry carries its number, and sorting keeps it with its text.
    m_bSettingControls = true;
    for (const CPyrelabChoice &choice : PyrelabEmitterChoices)
        m_cbEmitterType->addItem(QString::fromLatin1(choice.pszText), choice.nValue);
    m_cbEmitterType->model()->sort(0);
    for (const CPyrelabChoice &choice : PyrelabParticleTypeChoices)
        m_cbParticleType->addItem(QString::fromLatin1(choice.pszText), choice.nValue);
    m_cbParticleType->model()->sort(0);
    m_bSettingControls = false;
    m_cbParticleType->resize(
        qBound(m_cbParticleType->width(), m_cbParticleType->sizeHint().width(),
               MapDialogRect(QRect(0, 0, 92, 1)).width()),
        m_cbParticleType->height());

    // The view sets its scene up (and reads its texture) once the preview
    // has a context; the name is known now.
    m_sTexturePath = QString::fromStdString(CGlView::StartTextureFile());
    System().SetTextureName(CGlView::StartTextureName);
    ResetParameters();
    SelectByData(m_cbParticleType, System().GetParticuleType());
    ShowTextureThumbnail();
    m_SavedState = CurrentState();
    UpdateCommands();

    connect(&m_Timer, &QTimer::timeout, this, &CPyrelabDlg::OnTimer);
    m_Timer.start(1);
    m_RotationClock.start();
}

QLineEdit *CPyrelabDlg::Edit(int nId) const
{
    for (const RowControls &row : m_Rows) {
        if (row.pRow->nEditId == nId || row.pRow->nSpinId == nId)
            return row.pEdit;
    }
    return nullptr;
}

CSpinArrows *CPyrelabDlg::Spin(int nId) const
{
    for (const RowControls &row : m_Rows) {
        if (row.pRow->nEditId == nId || row.pRow->nSpinId == nId)
            return row.pSpin;
    }
    return nullptr;
}

void CPyrelabDlg::ResetParameters()
{
    KvCSystemeParticule &system = System();
    SelectByData(m_cbEmitterType, PyrelabStartEmitter);
    system.SetTypeEmmeteur(PyrelabStartEmitter);
    for (RowControls &row : m_Rows) {
        const double value = PyrelabRowValue(*row.pRow, row.pRow->nStartPos);
        row.sText = QString::fromStdString(PyrelabRowText(*row.pRow, value));
        row.pSpin->SetRange(row.pRow->nMin, row.pRow->nMax);
        row.pSpin->SetPos(row.pRow->nStartPos);
        row.pRow->Set(system, value);
    }
    UpdateData();
}

void CPyrelabDlg::UpdateData()
{
    for (RowControls &row : m_Rows) {
        row.pEdit->setText(row.sText);
        // The box may be too narrow for six decimals; the whole value is a
        // hover away.
        row.pEdit->setToolTip(row.sText);
        row.pEdit->setCursorPosition(0);
    }
}

void CPyrelabDlg::ShowSystemValues()
{
    const KvCSystemeParticule &system = m_pGlView->m_System;
    for (RowControls &row : m_Rows) {
        const double value = row.pRow->Get(system);
        row.sText = QString::fromStdString(PyrelabRowText(*row.pRow, value));
        row.pSpin->SetPos(PyrelabRowPosition(*row.pRow, value));
    }
    UpdateData();
    SelectByData(m_cbEmitterType, system.GetTypeEmmeteur());
    SelectByData(m_cbParticleType, system.GetParticuleType());
}

void CPyrelabDlg::SelectByData(QComboBox *pCombo, int nValue)
{
    m_bSettingControls = true;
    pCombo->setCurrentIndex(pCombo->findData(nValue));
    m_bSettingControls = false;
}

void CPyrelabDlg::OnSpinDelta(RowControls &row, CSpinArrows::DeltaPos *pDelta)
{
    // The value is that of the position the spin moves to, so every click
    // moves the value the way of its arrow, and a held arrow adds its steps.
    const CSpinArrows *pSpin = row.pSpin;
    const qint64 nTarget = static_cast<qint64>(pDelta->nPos) + pDelta->nDelta;
    const int nNew = static_cast<int>(
        qBound(static_cast<qint64>(pSpin->Minimum()), nTarget, static_cast<qint64>(pSpin->Maximum())));
    const double value = PyrelabRowValue(*row.pRow, nNew);
    if (nNew == pDelta->nPos && row.pRow->Get(System()) == value)
        return;  // at the end of the range: nothing changes

    const EditState before = CurrentState();
    row.pRow->Set(System(), value);
    row.sText = QString::fromStdString(PyrelabRowText(*row.pRow, value));
    UpdateData();
    Commit(before, row.pRow->nSpinId, pDelta->bRepeat);
}

void CPyrelabDlg::OnEmitterTypeChange()
{
    if (m_bSettingControls || m_cbEmitterType->currentIndex() < 0)
        return;
    const EditState before = CurrentState();
    System().SetTypeEmmeteur(m_cbEmitterType->currentData().toInt());
    Commit(before);
}

void CPyrelabDlg::OnParticleTypeChange()
{
    if (m_bSettingControls || m_cbParticleType->currentIndex() < 0)
        return;
    const EditState before = CurrentState();
    System().SetParticuleType(m_cbParticleType->currentData().toInt());
    Commit(before);
}

EditState CPyrelabDlg::CurrentState() const
{
    return EditState::Capture(m_pGlView->m_System, m_sTexturePath.toStdString());
}

void CPyrelabDlg::Commit(const EditState &before, int nSpinId, bool bHeld)
{
    m_History.Commit(before, CurrentState(), nSpinId, bHeld);
    UpdateCommands();
}

void CPyrelabDlg::RestoreState(const EditState &state)
{
    const QString sTexturePath = QString::fromStdString(state.TexturePath);
    if (sTexturePath != m_sTexturePath) {
        QString sError;
        if (UploadTexture(sTexturePath, &sError))
            m_sTexturePath = sTexturePath;
        ShowTextureThumbnail();
    }
    state.Restore(System());
    ShowSystemValues();
}

void CPyrelabDlg::Undo()
{
    if (const std::optional<EditState> state = m_History.Undo(CurrentState()))
        RestoreState(*state);
    UpdateCommands();
}

void CPyrelabDlg::Redo()
{
    if (const std::optional<EditState> state = m_History.Redo(CurrentState()))
        RestoreState(*state);
    UpdateCommands();
}

bool CPyrelabDlg::IsModified() const
{
    return !(CurrentState() == m_SavedState);
}

void CPyrelabDlg::UpdateCommands()
{
    m_pUndoAction->setEnabled(m_History.CanUndo());
    m_pRedoAction->setEnabled(m_History.CanRedo());
    setWindowModified(IsModified());
    const QString sFile = m_sFilePath.isEmpty() ? QString() : QFileInfo(m_sFilePath).fileName();
    setWindowTitle(sFile.isEmpty() ? QStringLiteral("Pyrelab[*]")
                                   : QStringLiteral("Pyrelab - %1[*]").arg(sFile));
}

void CPyrelabDlg::OnReset()
{
    const EditState before = CurrentState();
    ResetParameters();
    Commit(before);
}

void CPyrelabDlg::TogglePause()
{
    KvCSystemeParticule &system = System();
    if (system.IsPaused())
        system.Start();
    else
        system.Pause();
    m_pPauseAction->setChecked(system.IsPaused());
}

void CPyrelabDlg::OnShowGrid()
{
    m_pGlView->m_bShowGrid = m_btnShowGrid->isChecked();
}

void CPyrelabDlg::OnShowEmitter()
{
    m_pGlView->m_bShowEmitter = m_btnShowEmitter->isChecked();
}

void CPyrelabDlg::OnTimer()
{
    // The turns follow the clock, not the frame rate, so they stay steady.
    const double fSeconds = m_RotationClock.restart() / 1000.0;
    if (m_btnRotationX->isChecked())
        m_pGlView->SetRotX(m_pGlView->RotX() + AutoRotationSpeed * fSeconds);
    if (m_btnRotationY->isChecked())
        m_pGlView->SetRotY(m_pGlView->RotY() + AutoRotationSpeed * fSeconds);
    if (m_pPreview)
        m_pPreview->update();
}

void CPyrelabDlg::OnSceneReady()
{
    // The scene has read its start texture; an effect loaded before the
    // preview first showed brings its own picture.
    if (QFileInfo(m_sTexturePath) != QFileInfo(QString::fromStdString(CGlView::StartTextureFile())))
        m_pGlView->LoadTexture(m_sTexturePath.toStdString());
}

void CPyrelabDlg::OnPreviewFailed(const QString &sReason)
{
    // The messages the editor has always shown for a preview it cannot set
    // up; the reason goes to the console. The rest of the window works on.
    qWarning("Pyrelab: the preview is not available: %s", qPrintable(sReason));
    ShowMessage(QStringLiteral("Error"), QStringLiteral("ChoosePixelFormat failed"), QMessageBox::Critical);
    ShowMessage(QStringLiteral("Error"), QStringLiteral("SetPixelformat Failed!"), QMessageBox::Critical);
}

void CPyrelabDlg::mousePressEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::RightButton) {
        m_bDragging = true;
        m_ptLastMouse = pEvent->position().toPoint();
        pEvent->accept();
        return;
    }
    QDialog::mousePressEvent(pEvent);
}

void CPyrelabDlg::mouseMoveEvent(QMouseEvent *pEvent)
{
    if (m_bDragging && (pEvent->buttons() & Qt::RightButton)) {
        const QPoint point = pEvent->position().toPoint();
        CGlView &view = *m_pGlView;
        view.SetRotX(view.RotX() + (point.y() - m_ptLastMouse.y()) / DragFactor);
        view.SetRotY(view.RotY() + (point.x() - m_ptLastMouse.x()) / DragFactor);
        m_ptLastMouse = point;
        m_pPreviewCtrl->update();
        pEvent->accept();
        return;
    }
    QDialog::mouseMoveEvent(pEvent);
}

void CPyrelabDlg::mouseReleaseEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::RightButton) {
        m_bDragging = false;
        pEvent->accept();
        return;
    }
    QDialog::mouseReleaseEvent(pEvent);
}

void CPyrelabDlg::wheelEvent(QWheelEvent *pEvent)
{
    if (!OnMouseWheel(pEvent))
        QDialog::wheelEvent(pEvent);
}

bool CPyrelabDlg::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // The preview's wheel events come here directly, whoever sent them.
    if (pWatched == m_pPreviewCtrl && pEvent->type() == QEvent::Wheel)
        return OnMouseWheel(static_cast<QWheelEvent *>(pEvent));
    return QDialog::eventFilter(pWatched, pEvent);
}

bool CPyrelabDlg::OnMouseWheel(QWheelEvent *pEvent)
{
    const QRect preview(m_pPreviewCtrl->mapToGlobal(QPoint(0, 0)), m_pPreviewCtrl->size());
    if (!preview.contains(pEvent->globalPosition().toPoint()))
        return false;
    // One unit per notch: a notch of a plain wheel is one event, a smooth
    // wheel sends parts of notches, a fast spin several in one.
    m_nWheelRemainder += pEvent->angleDelta().y();
    while (m_nWheelRemainder <= -WheelNotch) {
        m_pGlView->ZoomIn();  // turned towards the user
        m_nWheelRemainder += WheelNotch;
    }
    while (m_nWheelRemainder >= WheelNotch) {
        m_pGlView->ZoomOut();
        m_nWheelRemainder -= WheelNotch;
    }
    m_pPreviewCtrl->update();
    pEvent->accept();
    return true;
}

bool CPyrelabDlg::UploadTexture(const QString &sPath, QString *pError)
{
    // Textures belong to the preview's context; without one there is
    // nothing to upload to, but the file must still be a readable bitmap.
    const bool bContext = m_pPreview && m_pPreview->IsSceneReady();
    if (bContext)
        m_pPreview->makeCurrent();
    const bool bLoaded = m_pGlView->LoadTexture(sPath.toStdString());
    if (bContext)
        m_pPreview->doneCurrent();
    if (!bLoaded && pError)
        *pError = QString::fromStdString(m_pGlView->LastError());
    return bLoaded;
}

void CPyrelabDlg::ShowTextureThumbnail()
{
    QImageReader reader(m_sTexturePath);
    const QImage image = reader.read();
    if (image.isNull()) {
        m_pTextureFrame->clear();
        m_pTextureFrame->setToolTip(QString());
        return;
    }
    const QSize inner = m_pTextureFrame->contentsRect().size();
    m_pTextureFrame->setPixmap(QPixmap::fromImage(
        image.scaled(inner, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_pTextureFrame->setToolTip(QDir::toNativeSeparators(m_sTexturePath));
}

void CPyrelabDlg::OnChangeTexture()
{
    const QString sPath = AskOpenFileName(tr("Change texture"), BitmapFilters,
                                          QFileInfo(m_sTexturePath).absolutePath());
    if (sPath.isEmpty())
        return;
    const QString sName = QFileInfo(sPath).fileName();
    const EditState before = CurrentState();
    QString sError;
    if (!UploadTexture(sPath, &sError)) {
        // The old texture stays, and so does its name: naming a texture the
        // preview does not show would save a file that lies about it.
        ShowMessage(QLatin1String(ProgramName),
                    tr("The texture \"%1\" could not be read:\n%2")
                        .arg(QDir::toNativeSeparators(sPath), sError),
                    QMessageBox::Warning);
        return;
    }
    m_sTexturePath = sPath;
    System().SetTextureName(sName.toStdString());
    ShowTextureThumbnail();
    Commit(before);
    ShowMessage(QLatin1String(ProgramName), sName, QMessageBox::Information);
}

QString CPyrelabDlg::DefaultEffectFolder() const
{
    if (!m_sFilePath.isEmpty())
        return QFileInfo(m_sFilePath).absolutePath();
    const QDir samples(QStringLiteral("../Data/ParticuleSystem"));
    return samples.exists() ? samples.absolutePath() : QDir::currentPath();
}

void CPyrelabDlg::OnSave()
{
    const QString sSuggested = m_sFilePath.isEmpty()
                                   ? QDir(DefaultEffectFolder()).filePath(QStringLiteral("effect.part"))
                                   : m_sFilePath;
    const QString sPath = AskSaveFileName(tr("Save effect"), EffectFilters, QStringLiteral("part"), sSuggested);
    if (sPath.isEmpty())
        return;
    SaveTo(sPath);
}

bool CPyrelabDlg::SaveTo(const QString &sPath)
{
    std::string error;
    if (!WriteParticuleSystem(System(), QFile::encodeName(sPath).toStdString(), &error)) {
        ShowMessage(QLatin1String(ProgramName),
                    tr("The effect could not be saved to \"%1\":\n%2")
                        .arg(QDir::toNativeSeparators(sPath), QString::fromStdString(error)),
                    QMessageBox::Warning);
        return false;
    }
    m_sFilePath = QFileInfo(sPath).absoluteFilePath();
    m_SavedState = CurrentState();
    UpdateCommands();
    return true;
}

void CPyrelabDlg::OnLoad()
{
    const QString sPath = AskOpenFileName(tr("Load effect"), EffectFilters, DefaultEffectFolder());
    if (sPath.isEmpty())
        return;
    LoadFrom(sPath);
}

QString CPyrelabDlg::FindTextureFor(const QString &sName, const QString &sPartFile) const
{
    // Effects name their texture as the engine does: beside the effect in
    // its texture folder, else in the editor's own.
    const std::string file = FindTextureFile(
        sName.toStdString(), {EffectTextureFolder(QFile::encodeName(sPartFile).toStdString()),
                              CGlView::DefaultTextureFolder});
    if (file.empty())
        return QString();
    return QDir::cleanPath(QFileInfo(QFile::decodeName(file.c_str())).absoluteFilePath());
}

bool CPyrelabDlg::LoadFrom(const QString &sPath)
{
    const EditState before = CurrentState();
    QString sError;
    if (!ReadEffectFile(sPath, System(), &sError)) {
        ShowMessage(QLatin1String(ProgramName),
                    tr("The effect \"%1\" could not be loaded:\n%2")
                        .arg(QDir::toNativeSeparators(sPath), sError),
                    QMessageBox::Warning);
        return false;
    }
    // The preview shows the file's texture where the bitmap can be found;
    // otherwise the name is kept and the picture stays.
    const QString sTexture =
        FindTextureFor(QString::fromStdString(System().GetTextureName()), sPath);
    if (!sTexture.isEmpty() && QFileInfo(sTexture) != QFileInfo(m_sTexturePath)) {
        if (UploadTexture(sTexture, nullptr))
            m_sTexturePath = sTexture;
    }
    ShowTextureThumbnail();
    ShowSystemValues();
    m_sFilePath = QFileInfo(sPath).absoluteFilePath();
    Commit(before);
    m_SavedState = CurrentState();
    UpdateCommands();
    return true;
}

bool CPyrelabDlg::ConfirmClose()
{
    if (!IsModified())
        return true;
    switch (AskSaveChanges()) {
    case SaveChoice::Save: {
        const QString sSuggested = m_sFilePath.isEmpty()
                                       ? QDir(DefaultEffectFolder()).filePath(QStringLiteral("effect.part"))
                                       : m_sFilePath;
        const QString sPath =
            AskSaveFileName(tr("Save effect"), EffectFilters, QStringLiteral("part"), sSuggested);
        // A cancelled or failed save keeps the editor open with the work.
        return !sPath.isEmpty() && SaveTo(sPath);
    }
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

void CPyrelabDlg::accept()
{
    if (ConfirmClose())
        QDialog::accept();
}

void CPyrelabDlg::reject()
{
    if (ConfirmClose())
        QDialog::reject();
}

void CPyrelabDlg::OnAbout()
{
    ShowAbout();
}

void CPyrelabDlg::ShowAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CPyrelabDlg::ShowMessage(const QString &sTitle, const QString &sText, QMessageBox::Icon icon)
{
    QMessageBox box(icon, sTitle, sText, QMessageBox::Ok, this);
    box.exec();
}

QString CPyrelabDlg::AskOpenFileName(const QString &sCaption, const QStringList &filters,
                                     const QString &sFolder)
{
    QFileDialog dialog(this, sCaption, sFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString CPyrelabDlg::AskSaveFileName(const QString &sCaption, const QStringList &filters,
                                     const QString &sDefaultSuffix, const QString &sSuggested)
{
    QFileDialog dialog(this, sCaption, QFileInfo(sSuggested).absolutePath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // A name typed without extension gets .part; an existing file is only
    // replaced after the user has said yes.
    dialog.setDefaultSuffix(sDefaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.selectFile(QFileInfo(sSuggested).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

CPyrelabDlg::SaveChoice CPyrelabDlg::AskSaveChanges()
{
    QMessageBox box(QMessageBox::Question, QLatin1String(ProgramName),
                    tr("The effect has unsaved changes. Save them before quitting?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}
