// CPyrelabDlg's layout: every control created in dialog units, in tab order,
// with its id as object name; the window's three parts (the preview, the
// column of parameter groups, the strip under the preview) placed for the
// window's size; the menu of commands.
#include "pyrelabdlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <tuple>
#include <vector>

#include "cglview.h"
#include "cpreviewwidget.h"
#include "cvalueedit.h"
#include "dialogunits.h"
#include "pyrelabcamera.h"
#include "pyrelabcurves.h"
#include "pyrelabemitters.h"
#include "pyrelabexport.h"
#include "pyrelabfiles.h"
#include "pyrelabsettings.h"
#include "pyrelabtextures.h"
#include "pyrelabtimeline.h"

namespace {

// The window as first drawn, in dialog units: its client area, where each
// panel's controls start, and the preview's corner.
const QSize DialogSize(551, 481);
const QPoint ParametersOrigin(374, 0);
const QPoint BottomOrigin(0, 333);
const QSize BottomSize(551, 148);
const QPoint PreviewCorner(7, 7);
// The gap between the preview and the column (372 to 374).
const int PreviewGap = 2;
// The smallest preview the window may shrink to.
const QSize MinimumPreview(120, 80);
// Where the strip splits into its two tab columns: the texture group.
const int BottomTabSplit = 340;

QString Text(const char *pszText) { return QString::fromUtf8(pszText); }

// A tooltip that wraps: plain text made into a paragraph.
QString ToolTipText(const std::string &text)
{
    return Qt::convertFromPlainText(QString::fromStdString(text), Qt::WhiteSpaceNormal);
}

} // namespace

QRect CPyrelabDlg::MapDialogRect(const QRect &rDialogUnits) const
{
    return MapDialogUnits(font(), rDialogUnits);
}

QSize CPyrelabDlg::DesignedSize() const
{
    return MapDialogRect(QRect(QPoint(0, 0), DialogSize)).size();
}

QWidget *CPyrelabDlg::Panel(CPyrelabPanel panel) const
{
    return panel == CPyrelabPanel::Parameters ? m_pParameterPanel : m_pBottomPanel;
}

QRect CPyrelabDlg::PanelRect(CPyrelabPanel panel, const QRect &rDialogUnits) const
{
    // The window's edges mapped, then moved with the panel: controls that
    // touch in dialog units still touch, and at the designed size every
    // control is where the window's own units put it.
    const QPoint origin = panel == CPyrelabPanel::Parameters ? ParametersOrigin : BottomOrigin;
    return MapDialogRect(rDialogUnits).translated(-MapDialogRect(QRect(origin, QSize(1, 1))).topLeft());
}

void CPyrelabDlg::BuildControls()
{
    // The two panels: the column scrolls its groups, the strip is fixed.
    m_pParameterScroll = new QScrollArea(this);
    m_pParameterScroll->setObjectName(QStringLiteral("parameters"));
    m_pParameterScroll->setFrameShape(QFrame::NoFrame);
    m_pParameterScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pParameterScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pParameterScroll->setWidgetResizable(false);
    m_pParameterPanel = new QWidget(m_pParameterScroll);
    m_pParameterPanel->setObjectName(QStringLiteral("parameter panel"));
    m_pBottomPanel = new QWidget(this);
    m_pBottomPanel->setObjectName(QStringLiteral("bottom panel"));
    m_pBottomPanel->resize(PanelRect(CPyrelabPanel::Bottom, QRect(BottomOrigin, BottomSize)).size());

    // Creation order is the tab order and the stacking order: each group box
    // comes before the controls drawn over it.
    QString sNoPreview;
    if (CPreviewWidget::CanCreateContext(&sNoPreview)) {
        m_pPreview = new CPreviewWidget(m_pGlView.get(), this);
        m_pPreviewCtrl = m_pPreview;
        m_pPreviewCtrl->setToolTip(
            tr("Drag to turn the scene, middle-drag or Shift+drag to slide it, wheel to move "
               "nearer or farther; Home resets the view, F frames the effect"));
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
    // A click in the preview takes the focus from a value box, so the keys
    // (Space, R, F, ...) are the window's again.
    m_pPreviewCtrl->setFocusPolicy(Qt::ClickFocus);

    // The group boxes of both panels, from the table; a group that frames
    // its panel grows to hold every other group of it.
    for (const CPyrelabGroup &group : PyrelabGroups) {
        QRect units(group.nX, group.nY, group.nW, group.nH);
        if (group.bFramesPanel) {
            for (const CPyrelabGroup &other : PyrelabGroups) {
                if (&other != &group && other.panel == group.panel)
                    units.setBottom(std::max(units.bottom(), other.nY + other.nH + 5));
            }
        }
        auto *pGroup = new QGroupBox(Text(group.pszCaption), Panel(group.panel));
        pGroup->setObjectName(QStringLiteral("group:") + Text(group.pszCaption));
        pGroup->setGeometry(PanelRect(group.panel, units));
    }

    auto place = [this](auto *pWidget, int nId, CPyrelabPanel panel, const QRect &units) {
        if (nId != 0)
            pWidget->setObjectName(QString::number(nId));
        pWidget->setGeometry(PanelRect(panel, units));
        return pWidget;
    };
    const CPyrelabPanel bottom = CPyrelabPanel::Bottom;
    QWidget *pStrip = m_pBottomPanel;
    auto *pSave = place(new QPushButton(QStringLiteral("Save"), pStrip), IDC_SAVE, bottom,
                        QRect(177, 337, 88, 14));
    auto *pLoad = place(new QPushButton(QStringLiteral("Load"), pStrip), IDC_LOAD, bottom,
                        QRect(281, 337, 88, 14));
    auto *pReset = place(new QPushButton(QStringLiteral("Reset"), pStrip), IDC_RESET, bottom,
                         QRect(177, 355, 88, 14));
    m_pQuit = place(new QPushButton(QStringLiteral("Quit"), pStrip), IDOK_QUIT, bottom,
                    QRect(281, 355, 88, 14));
    // Quit stays the default button; Enter in a value box applies the value
    // there and never reaches it.
    m_pQuit->setDefault(true);
    pSave->setToolTip(tr("Save the effect as a .part file, choosing its name (Ctrl+S saves "
                         "to the open file)"));
    pLoad->setToolTip(tr("Load an effect from a .part file (Ctrl+O)"));
    pReset->setToolTip(tr("Set every row and the emitter to their start values (the camera, "
                          "grid, texture and particle type stay)"));

    m_btnShowEmitter = place(new QCheckBox(QStringLiteral("Show emitter"), pStrip), IDC_SHOW_EMITTER,
                             bottom, QRect(23, 358, 58, 10));
    m_btnShowGrid = place(new QCheckBox(QStringLiteral("Show grille"), pStrip), IDC_SHOW_GRID, bottom,
                          QRect(23, 384, 53, 10));
    m_pCamera->BuildControls();
    m_btnShowEmitter->setToolTip(tr("Outline the emitter's shape in yellow"));
    m_btnShowGrid->setToolTip(tr("Show the reference grid"));
    // Check boxes take the width their captions need; the group has room.
    for (QCheckBox *pCheck : {m_btnShowEmitter, m_btnShowGrid, m_pCamera->RotationY(), m_pCamera->RotationX()})
        pCheck->resize(qMax(pCheck->width(), pCheck->sizeHint().width()), pCheck->height());

    // A Linux window has no system menu of ours: the About item and the
    // other commands live in this menu, where the user can find them.
    m_pMenuButton = place(new QToolButton(pStrip), 0, bottom, QRect(96, 448, 66, 14));
    m_pMenuButton->setObjectName(QStringLiteral("menu"));
    m_pMenuButton->setText(tr("Menu"));
    m_pMenuButton->setPopupMode(QToolButton::InstantPopup);
    m_pMenuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *pMenu = new QMenu(m_pMenuButton);
    m_pMenuButton->setMenu(pMenu);

    m_pTextures->BuildControls();
    QPushButton *pChange = m_pTextures->ChangeButton();

    // The choice lists, from the table. The closed lists are one line high;
    // each widens to its longest entry, within its group.
    m_Lists.resize(PyrelabLists.size());
    for (std::size_t i = 0; i < PyrelabLists.size(); ++i) {
        const CPyrelabList &list = PyrelabLists[i];
        const CPyrelabGroup &group = *FindPyrelabGroup(list.Facts().pszGroup);
        QWidget *pPanel = Panel(group.panel);
        auto *pLabel = place(new QLabel(Text(list.Facts().pszLabel), pPanel), 0, group.panel,
                             QRect(list.nLabelX, list.nLabelY, list.nLabelW, list.nLabelH));
        pLabel->setObjectName(QStringLiteral("label:") + Text(list.Facts().pszLabel));
        pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto *pCombo = place(new QComboBox(pPanel), list.nId, group.panel,
                             QRect(list.nListX, list.nListY, list.nListW, 13));
        pCombo->setEditable(false);
        pCombo->setMaxVisibleItems(10);
        m_bSettingControls = true;
        for (const CParameterChoice &choice : list.Facts().choices)
            pCombo->addItem(Text(choice.pszText), choice.nValue);
        if (list.bSorted)
            pCombo->model()->sort(0);
        m_bSettingControls = false;
        const int nRoom = PanelRect(group.panel, QRect(group.nX + group.nW - 5, 0, 1, 1)).left() - pCombo->x();
        pCombo->resize(qBound(pCombo->width(), pCombo->sizeHint().width(), nRoom), pCombo->height());
        const QString sTip = ToolTipText(list.Facts().pszHelp);
        pLabel->setToolTip(sTip);
        pCombo->setToolTip(sTip);
        m_Lists[i] = ListControls{&list, pCombo};
        connect(pCombo, &QComboBox::currentIndexChanged, this, [this, i] { OnListChoice(m_Lists[i]); });
    }
    for (const ListControls &list : m_Lists) {
        if (list.pList->nId == IDC_EMITTER_TYPE)
            m_cbEmitterType = list.pCombo;
        else if (list.pList->nId == IDC_PARTICLE_TYPE)
            m_cbParticleType = list.pCombo;
    }

    // The rows, from the table: label, value box, spin arrows.
    m_Rows.resize(PyrelabRows.size());
    for (std::size_t i = 0; i < PyrelabRows.size(); ++i) {
        const CPyrelabRow &row = PyrelabRows[i];
        const CPyrelabPanel panel = FindPyrelabGroup(row.Facts().pszGroup)->panel;
        QWidget *pPanel = Panel(panel);
        RowControls &controls = m_Rows[i];
        controls.pRow = &row;
        const QString sTip = ToolTipText(ParameterToolTip(row.Facts()));
        const QRect editRect = PanelRect(panel, QRect(row.nEditX, row.nEditY, row.nEditW, 14));
        controls.pLabel = place(new QLabel(Text(row.Facts().pszLabel), pPanel), 0, panel,
                                QRect(row.nLabelX, row.nLabelY, row.nLabelW, 14));
        controls.pLabel->setObjectName(QStringLiteral("label:%1").arg(row.nEditId));
        controls.pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        controls.pLabel->setToolTip(sTip);
        // Dragged left or right, the label scrubs its row's value.
        controls.pLabel->setCursor(Qt::SizeHorCursor);
        controls.pLabel->installEventFilter(this);
        // A caption wider than its box may use the room up to the value box.
        controls.pLabel->resize(qMin(editRect.left() - controls.pLabel->x(),
                                     qMax(controls.pLabel->width(), controls.pLabel->sizeHint().width())),
                                controls.pLabel->height());
        controls.pEdit = new CValueEdit(pPanel);
        controls.pEdit->setObjectName(QString::number(row.nEditId));
        controls.pEdit->setGeometry(editRect);
        controls.pSpin = place(new CSpinArrows(pPanel), row.nSpinId, panel,
                               QRect(row.nSpinX, row.nSpinY, 11, 14));
        controls.pSpin->setToolTip(sTip);
        // The value box takes the keyboard; the arrows take the focus when clicked.
        controls.pSpin->setFocusPolicy(Qt::ClickFocus);
        connect(controls.pSpin, &CSpinArrows::DeltaPosRequested, this,
                [this, &controls](CSpinArrows::DeltaPos *pDelta) { OnSpinDelta(controls, pDelta); },
                Qt::DirectConnection);
        connect(controls.pEdit, &CValueEdit::Entered, this, [this, &controls] { OnValueEntered(controls); });
        connect(controls.pEdit, &CValueEdit::Escaped, this,
                [&controls] { controls.pEdit->ShowValue(controls.sText); });
        connect(controls.pEdit, &CValueEdit::Stepped, this,
                [this, &controls](int nSteps, bool bRepeat, Qt::KeyboardModifiers modifiers, bool bWheel) {
                    const int nSize = bWheel ? WheelStep(controls, modifiers)
                                             : controls.pSpin->StepSize(modifiers);
                    controls.pSpin->Step(nSteps * nSize, bRepeat);
                });
        const CParameterSteps steps = ParameterSteps(row.Facts(), false);
        controls.pSpin->SetStepSizes(steps.nPlain, steps.nCoarse, steps.nFine);
    }
    BuildColourButtons();
    m_pCurves->BuildControls();
    m_pTimeline->BuildControls();
    BuildLoopBox();
    // The column's groups and the window's right edge; as tall as its groups.
    m_pParameterPanel->resize(
        PanelRect(CPyrelabPanel::Parameters,
                  QRect(ParametersOrigin, QSize(DialogSize.width() - ParametersOrigin.x(), 1)))
            .width(),
        m_pParameterPanel->childrenRect().bottom() + 1);
    m_pParameterScroll->setWidget(m_pParameterPanel);

    // Tab goes through the window as it reads: the buttons and scene
    // options, then the column top to bottom, then the strip's lists and
    // rows, its left part before its right.
    std::vector<std::tuple<int, int, int, QWidget *>> chain;
    for (const ListControls &list : m_Lists) {
        const CPyrelabList &l = *list.pList;
        const bool bColumn = FindPyrelabGroup(l.Facts().pszGroup)->panel == CPyrelabPanel::Parameters;
        chain.emplace_back(bColumn ? 0 : l.nListX < BottomTabSplit ? 1 : 2, l.nListY, l.nListX, list.pCombo);
    }
    for (const RowControls &row : m_Rows) {
        const CPyrelabRow &r = *row.pRow;
        const bool bColumn = FindPyrelabGroup(r.Facts().pszGroup)->panel == CPyrelabPanel::Parameters;
        chain.emplace_back(bColumn ? 0 : r.nEditX < BottomTabSplit ? 1 : 2, r.nEditY, r.nEditX, row.pEdit);
    }
    std::stable_sort(chain.begin(), chain.end(), [](const auto &a, const auto &b) {
        return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
               std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
    });
    std::vector<QWidget *> order = {pSave, pLoad, pReset, m_pQuit, m_btnShowEmitter, m_btnShowGrid,
                                    m_pCamera->RotationY(), m_pCamera->RotationX(), m_pMenuButton};
    for (const auto &entry : chain)
        order.push_back(std::get<3>(entry));
    order.push_back(pChange);
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The line that tells what the editor misses; shown only then.
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("status"));
    m_pStatus->setWordWrap(true);
    m_pStatus->setTextFormat(Qt::PlainText);
    m_pStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pStatus->hide();

    // Commands: buttons and check boxes.
    connect(pSave, &QPushButton::clicked, this, &CPyrelabDlg::OnSave);
    connect(pLoad, &QPushButton::clicked, m_pFiles.get(), &CPyrelabFiles::Load);
    connect(pReset, &QPushButton::clicked, this, &CPyrelabDlg::OnReset);
    connect(m_pQuit, &QPushButton::clicked, this, &CPyrelabDlg::accept);
    connect(pChange, &QPushButton::clicked, this, &CPyrelabDlg::OnChangeTexture);
    connect(m_btnShowGrid, &QCheckBox::toggled, this, &CPyrelabDlg::OnShowGrid);
    connect(m_btnShowEmitter, &QCheckBox::toggled, this, &CPyrelabDlg::OnShowEmitter);
    BuildMenu(pMenu);

    // The window: the designed size where the screen has room for it, else
    // as large as the screen allows; resizable from a minimum that keeps a
    // preview and the whole strip.
    const int nColumn = m_pParameterPanel->width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QRect minPreview = MapDialogRect(QRect(PreviewCorner, MinimumPreview));
    const QSize strip = m_pBottomPanel->size();
    setMinimumSize(std::max(strip.width(), minPreview.right() + 1 + MapDialogRect(QRect(0, 0, PreviewGap, 1)).width() +
                                               nColumn),
                   minPreview.bottom() + 1 + strip.height());
    const QScreen *pScreen = screen();
    const QRect available = pScreen ? pScreen->availableGeometry() : QRect(QPoint(0, 0), DesignedSize());
    setGeometry(StartGeometry(DesignedSize(), minimumSize(), available));
    // A remembered place and size win, as far as the screen still shows them.
    restoreGeometry(QSettings().value(QLatin1String(PyrelabSettings::Geometry)).toByteArray());
    LayoutControls();
}

QRect CPyrelabDlg::StartGeometry(const QSize &designed, const QSize &minimum, const QRect &available)
{
    // What a window manager adds around the client area, at most: borders
    // and a title bar.
    const QMargins frame(6, 34, 6, 6);
    const QSize room = available.size().shrunkBy(frame);
    const QSize size(std::max(minimum.width(), std::min(designed.width(), room.width())),
                     std::max(minimum.height(), std::min(designed.height(), room.height())));
    QRect outer(QPoint(0, 0), size.grownBy(frame));
    outer.moveCenter(available.center());
    // Never with its title bar above or left of the screen.
    outer.moveTopLeft(QPoint(std::max(outer.left(), available.left()), std::max(outer.top(), available.top())));
    return outer.marginsRemoved(frame);
}

void CPyrelabDlg::resizeEvent(QResizeEvent *pEvent)
{
    QDialog::resizeEvent(pEvent);
    LayoutControls();
}

void CPyrelabDlg::LayoutControls()
{
    if (m_pBottomPanel == nullptr)
        return;
    const QRect client = rect();
    const QRect corner = MapDialogRect(QRect(PreviewCorner, QSize(1, 1)));

    // The status line across the bottom, when it has something to say.
    int nStatus = 0;
    if (m_pStatus->isVisibleTo(this)) {
        const int nWidth = client.width() - 2 * corner.left();
        nStatus = m_pStatus->heightForWidth(nWidth) + corner.top() / 2;
        m_pStatus->setGeometry(corner.left(), client.height() - nStatus, nWidth, nStatus - corner.top() / 2);
    }

    // The strip keeps its size and sits at the bottom, on the left.
    const int nStripTop = client.height() - nStatus - m_pBottomPanel->height();
    m_pBottomPanel->move(0, nStripTop);

    // The column: its groups' width (and a scroll bar when they do not fit),
    // from the top down to the first control of the strip below it.
    const int nContent = m_pParameterPanel->width();
    const int nBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pParameterScroll);
    const auto columnBottom = [&](int nLeft) {
        int nBottom = client.height() - nStatus;
        for (QWidget *pChild : m_pBottomPanel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (pChild->isVisibleTo(m_pBottomPanel) && pChild->geometry().right() >= nLeft)
                nBottom = std::min(nBottom, nStripTop + pChild->y());
        }
        return nBottom;
    };
    int nWidth = nContent;
    int nLeft = client.width() - nWidth;
    int nBottom = columnBottom(nLeft);
    if (m_pParameterPanel->height() > nBottom) {
        nWidth += nBar;
        nLeft -= nBar;
        nBottom = columnBottom(nLeft);
    }
    m_pParameterScroll->setGeometry(nLeft, 0, nWidth, nBottom);

    // The preview takes the rest.
    const int nGap = MapDialogRect(QRect(ParametersOrigin.x() - PreviewGap, 0, PreviewGap, 1)).width();
    // The emitter list stands between the preview and the column; the
    // timeline runs under the preview alone.
    const int nPreviewRight = m_pEmitters->Layout(nLeft - nGap, corner.top(), nStripTop - 1);
    const int nTimeline = m_pTimeline->Layout(corner.left(), nPreviewRight - 1, nStripTop);
    m_pPreviewCtrl->setGeometry(QRect(corner.topLeft(), QPoint(nPreviewRight - 1, nStripTop - 1 - nTimeline)));
}

void CPyrelabDlg::BuildMenu(QMenu *pMenu)
{
    // Keyboard commands, listed in the menu with their keys. Window-wide, so
    // Space pauses even when a button has the focus, and never presses it; a
    // value box keeps the keys it types with (letters, Space, the period).
    // Each command goes to the piece of the window that does it.
    auto addCommand = [this, pMenu](const QString &sText, const QList<QKeySequence> &keys,
                                    auto *pReceiver, auto slot) {
        auto *pAction = new QAction(sText, this);
        pAction->setShortcuts(keys);
        pAction->setShortcutContext(Qt::WindowShortcut);
        addAction(pAction);
        pMenu->addAction(pAction);
        connect(pAction, &QAction::triggered, pReceiver, slot);
        return pAction;
    };
    CPyrelabFiles *pFiles = m_pFiles.get();
    addCommand(tr("&Load..."), {QKeySequence(Qt::CTRL | Qt::Key_O)}, pFiles, &CPyrelabFiles::Load);
    pFiles->BuildRecentMenu(pMenu);
    addCommand(tr("&Save"), {QKeySequence(Qt::CTRL | Qt::Key_S)}, pFiles, &CPyrelabFiles::SaveCurrent);
    addCommand(tr("Save &As..."), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, pFiles,
               &CPyrelabFiles::SaveAs);
    addCommand(tr("&Export..."), {QKeySequence(Qt::CTRL | Qt::Key_E)}, m_pExport.get(), &CPyrelabExport::Export);
    pMenu->addSeparator();
    m_pUndoAction = addCommand(tr("&Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, this, &CPyrelabDlg::Undo);
    m_pRedoAction = addCommand(tr("&Redo"),
                               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                QKeySequence(Qt::CTRL | Qt::Key_Y)},
                               this, &CPyrelabDlg::Redo);
    pMenu->addSeparator();
    CPyrelabTimeline *pTimeline = m_pTimeline.get();
    QAction *pPause = addCommand(tr("&Pause effect"), {QKeySequence(Qt::Key_Space)}, pTimeline,
                                 &CPyrelabTimeline::TogglePause);
    pPause->setCheckable(true);
    connect(pTimeline, &CPyrelabTimeline::PausedChanged, pPause, &QAction::setChecked);
    addCommand(tr("Res&tart effect"), {QKeySequence(Qt::Key_R)}, pTimeline, &CPyrelabTimeline::RestartEffect);
    addCommand(tr("&One tick forward"), {QKeySequence(Qt::Key_Period)}, pTimeline,
               &CPyrelabTimeline::StepOneTick);
    pMenu->addSeparator();
    CPyrelabCamera *pCamera = m_pCamera.get();
    addCommand(tr("Reset &view"), {QKeySequence(Qt::Key_Home)}, pCamera, &CPyrelabCamera::ResetView);
    addCommand(tr("&Frame effect"), {QKeySequence(Qt::Key_F)}, pCamera, &CPyrelabCamera::FrameEffect);
    addCommand(tr("&Background colour..."), {}, this, &CPyrelabDlg::OnBackgroundColour);
    auto *pInvertWheel = new QAction(tr("&Invert wheel"), this);
    pInvertWheel->setCheckable(true);
    pInvertWheel->setChecked(pCamera->IsWheelInverted());
    pMenu->addAction(pInvertWheel);
    connect(pInvertWheel, &QAction::toggled, pCamera, &CPyrelabCamera::SetInvertWheel);
    connect(pCamera, &CPyrelabCamera::WheelInvertedChanged, pInvertWheel, &QAction::setChecked);
    auto *pOverlay = new QAction(tr("Show frame &rate"), this);
    pOverlay->setCheckable(true);
    pOverlay->setChecked(true);
    pMenu->addAction(pOverlay);
    connect(pOverlay, &QAction::toggled, this, [this](bool bOn) { m_pGlView->m_bShowOverlay = bOn; });
    pMenu->addSeparator();
    // The About item keeps the text it has always had.
    addCommand(tr("&About Pyrelab..."), {QKeySequence(Qt::Key_F1)}, this, &CPyrelabDlg::OnAbout);
}
