// CPyrelabDlg's curves over the life: a switch for each of size, colour and
// opacity in the "Curves" group, the curve editor window they open, and the
// end rows each curve replaces, greyed while it is on. Every switch and
// every edit in the curve editor is one undo step (a drag: one step when
// the mouse lets go).
#include "pyrelabdlg.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "ccurveeditor.h"
#include "cglview.h"
#include "object/kveffectdescription.h"

namespace {

// What each switch shows and greys, in the order of the effect
// description's text values.
struct CurveFacts {
    // Key of the effect text this entry describes; FactsOf compares it with KvEffectText::Key.
    const char *pszKey;
    const char *pszText;   // the switch
    // Title of the curve editor window; a text with no entry gets its key as the title instead.
    const char *pszTitle;  // the editor window
    // Tooltip of the switch; BuildCurveControls adds a line about the arrow below it.
    const char *pszTip;
    // Keys of the rows greyed while the curve is on. Unused slots are zero-initialised, so the
    // size and opacity entries end in null pointers, which ShowCurveSwitches skips.
    const char *pszEndRows[6];  // rows the curve replaces
};

// Entries are found through FactsOf by key, not by position, so a text with no entry still gets a
// switch, labelled with its key.
const CurveFacts Curves[] = {
    {"SizeKeys", "Size", "Size over the life (percent of the birth size)",
     "A curve of the size over each particle's life, in percent of its birth size. While it is on, it "
     "replaces the growth rows (Max G, Min G).",
     {"MaxGrowth", "MinGrowth"}},
    {"BlendingKeys", "Opacity", "Opacity over the life (255: the birth opacity)",
     "A curve of the opacity over each particle's life, 255 being its birth opacity: fade in, then out. "
     "While it is on, it replaces the end transparency rows.",
     {"MaxEndBlending", "MinEndBlending"}},
    {"ColorKeys", "Colour", "Colour over the life (multiplies the birth colour)",
     "A gradient of colours over each particle's life, multiplying its birth colour (white keeps it). "
     "While it is on, it replaces the end colour rows.",
     {"MaxEndColorR", "MinEndColorR", "MaxEndColorG", "MinEndColorG", "MaxEndColorB", "MinEndColorB"}},
};

// Linear search by key. It returns nullptr when the table has no entry, and every caller then
// falls back to the raw key.
const CurveFacts *FactsOf(const char *pszKey)
{
    for (const CurveFacts &facts : Curves)
        if (QLatin1String(facts.pszKey) == QLatin1String(pszKey))
            return &facts;
    return nullptr;
}

// A curve that starts as the line it replaces, near enough to see no jump.
KvCurve StartCurve(const KvCSystemeParticule &system, KvCurveKind kind)
{
    // Every kind gets two keys, at life 0 and life 1. The value list holds one number for size and
    // opacity, and three (red, green, blue) for colour.
    KvCurve curve;
    switch (kind) {
    case KvCurveKind::Size: {
        // Size starts at 100 percent and ends at the rounded mean of the growth rows: Min G 90 and
        // Max G 111 give 100.5, so the end key is 101.
        const float growth = (system.GetMinGrowth() + system.GetMaxGrowth()) / 2.0f;
        curve.Add({0.0f, {100.0f}}, kind);
        curve.Add({1.0f, {std::round(growth)}}, kind);
        break;
    }
    case KvCurveKind::Opacity: {
        const float birth = (system.GetMinBlending() + system.GetMaxBlending()) / 2.0f;
        const float end = (system.GetMinEndBlending() + system.GetMaxEndBlending()) / 2.0f;
        curve.Add({0.0f, {255.0f}}, kind);
        // The end key is the end opacity over the birth opacity, capped at 1 and scaled to 255.
        // Birth mean 200 and end mean 50 give 0.25 × 255 = 63.75, stored as 64. A birth of 0 or
        // less would divide by zero, so in that case the key stays 255.
        curve.Add({1.0f, {birth > 0.0f ? std::round(std::min(end / birth, 1.0f) * 255.0f) : 255.0f}}, kind);
        break;
    }
    case KvCurveKind::Colour:
        // White at both ends multiplies the birth colour by one, so the colour does not change
        // until keys are edited.
        curve.Add({0.0f, {255.0f, 255.0f, 255.0f}}, kind);
        curve.Add({1.0f, {255.0f, 255.0f, 255.0f}}, kind);
        break;
    }
    return curve;
}

}  // namespace

// Adds one checkable switch per effect text to the "Curves" group, in the order of
// KvEffectDescription::Texts; it does nothing if there is no such group. The switch at index i of
// m_CurveSwitches belongs to Texts[i], and ShowCurveSwitches relies on that pairing.
void CPyrelabDlg::BuildCurveControls()
{
    const CPyrelabGroup *pGroup = FindPyrelabGroup(ParameterGroup::Curves);
    if (pGroup == nullptr)
        return;
    // Switches are 44 units wide with a 2-unit gap, starting 6 in from the group's left edge, so
    // the third one begins at the group's x + 6 + 92.
    int nX = pGroup->nX + 6;
    for (std::size_t i = 0; i < KvEffectDescription::Texts.size(); ++i) {
        const KvEffectText &text = KvEffectDescription::Texts[i];
        const CurveFacts *pFacts = FactsOf(text.Key);
        auto *pSwitch = new QToolButton(Panel(pGroup->panel));
        // The "curve:" prefix plus the key is the name CurveSwitch searches for.
        pSwitch->setObjectName(QStringLiteral("curve:") + QLatin1String(text.Key));
        pSwitch->setText(tr(pFacts ? pFacts->pszText : text.Key));
        pSwitch->setCheckable(true);
        // MenuButtonPopup splits the button: its face toggles the curve, and its arrow opens the
        // menu holding "Edit curve...".
        pSwitch->setPopupMode(QToolButton::MenuButtonPopup);
        pSwitch->setToolTip(tr(pFacts ? pFacts->pszTip : "") + QLatin1Char('\n') +
                            tr("Its arrow opens the curve editor again."));
        pSwitch->setGeometry(PanelRect(pGroup->panel, QRect(nX, pGroup->nY + 11, 44, 13)));
        nX += 46;
        auto *pMenu = new QMenu(pSwitch);
        const QString sKey = QLatin1String(text.Key);
        connect(pMenu->addAction(tr("Edit curve...")), &QAction::triggered, this, [this, sKey] { EditCurve(sKey); });
        pSwitch->setMenu(pMenu);
        const int nCurve = static_cast<int>(i);
        // ShowCurveSwitches raises m_bSettingControls while it sets the check state from the
        // effect, so those programmatic toggles make no undo step and open no editor.
        connect(pSwitch, &QToolButton::toggled, this, [this, nCurve](bool bOn) {
            if (!m_bSettingControls)
                OnCurveSwitch(nCurve, bOn);
        });
        m_CurveSwitches.push_back(pSwitch);
    }
}

// Finds a switch by its object name; returns nullptr when no switch was built for the key.
QToolButton *CPyrelabDlg::CurveSwitch(const QString &sKey) const
{
    for (QToolButton *pSwitch : m_CurveSwitches)
        if (pSwitch->objectName() == QStringLiteral("curve:") + sKey)
            return pSwitch;
    return nullptr;
}

// Turns one curve on or off as a single undo step. The state is captured before the curve changes
// and handed to Commit afterwards.
void CPyrelabDlg::OnCurveSwitch(int nCurve, bool bOn)
{
    const KvEffectText &text = KvEffectDescription::Texts[static_cast<std::size_t>(nCurve)];
    const EditState before = CurrentState();
    KvCurve &curve = text.Edit(System());
    // A curve that is already on is left as it is, so switching on never overwrites edited keys;
    // otherwise the curve starts from StartCurve.
    if (bOn && !curve.IsOn())
        curve = StartCurve(System(), text.Kind);
    else if (!bOn)
        curve.Clear();
    Commit(before);
    ShowCurveSwitches();
    if (bOn)
        EditCurve(QLatin1String(text.Key));
}

// Opens the single curve editor on one curve. It does nothing when the key is unknown or that
// curve is off.
void CPyrelabDlg::EditCurve(const QString &sKey)
{
    const KvEffectText *pText = KvEffectDescription::FindText(sKey.toStdString());
    if (pText == nullptr || !pText->Curve(System()).IsOn())
        return;
    // The editor is created once and reused for every curve. Its colour picks go through
    // AskColour, and each change it makes reaches OnCurveEdited.
    if (m_pCurveEditor == nullptr) {
        m_pCurveEditor = new CCurveEditor(this);
        m_pCurveEditor->SetColourQuestion(
            [this](const QColor &initial, const QString &sTitle) { return AskColour(initial, sTitle); });
        connect(m_pCurveEditor, &CCurveEditor::Changed, this, &CPyrelabDlg::OnCurveEdited);
    }
    const CurveFacts *pFacts = FactsOf(pText->Key);
    // The curve is loaded again on every call, so reopening the editor shows the effect's current
    // keys.
    m_pCurveEditor->SetCurve(pText->Curve(System()), pText->Kind, sKey,
                             tr(pFacts ? pFacts->pszTitle : pText->Key));
    m_pCurveEditor->show();
    m_pCurveEditor->raise();
}

// Writes every change from the editor straight into the effect, so the preview follows a drag
// while it is still going.
void CPyrelabDlg::OnCurveEdited(bool bFinal)
{
    const KvEffectText *pText = KvEffectDescription::FindText(m_pCurveEditor->Key().toStdString());
    if (pText == nullptr)
        return;
    // A drag changes the effect as it goes and makes one undo step at its end.
    if (!m_pCurveBefore)
        m_pCurveBefore = std::make_unique<EditState>(CurrentState());
    // m_pCurveBefore is set only at the first change of a drag, so a drag made of many changes
    // commits as one step starting from that state.
    pText->Edit(System()) = m_pCurveEditor->Curve();
    if (bFinal) {
        // The state is copied out before reset frees it. ShowCurveSwitches leaves the editor alone
        // while m_pCurveBefore is set, so it is cleared before that call.
        const EditState before = *m_pCurveBefore;
        m_pCurveBefore.reset();
        Commit(before);
        ShowCurveSwitches();
    }
}

// Draws the flipbook cells over the texture thumbnail. The grid (columns, rows, frames; all zero
// without a flipbook) is cached in m_nThumbnailGrid. The picture is redrawn only when the grid
// differs or bPictureChanged says the base picture changed.
void CPyrelabDlg::ShowFlipbookGrid(bool bPictureChanged)
{
    const KvParticleLook &look = m_pGlView->System().GetLook();
    const int grid[3] = {look.HasFlipbook() ? look.Columns() : 0, look.HasFlipbook() ? look.Rows() : 0,
                         look.HasFlipbook() ? look.Frames() : 0};
    if (!bPictureChanged && std::equal(grid, grid + 3, m_nThumbnailGrid))
        return;
    std::copy(grid, grid + 3, m_nThumbnailGrid);
    if (m_ThumbnailBase.isNull())
        return;
    // Without a flipbook the plain thumbnail is shown.
    if (grid[0] == 0) {
        m_pTextureFrame->setPixmap(m_ThumbnailBase);
        return;
    }
    // The cells as the sprites cut them, each frame numbered in reading
    // order; cells past the last frame are dimmed.
    QPixmap shown = m_ThumbnailBase;
    QPainter painter(&shown);
    // Sizes are in device-independent pixels, so the cells match what QPainter draws on a
    // high-density pixmap.
    const double w = static_cast<double>(shown.width()) / shown.devicePixelRatio();
    const double h = static_cast<double>(shown.height()) / shown.devicePixelRatio();
    // For example, a 128-pixel thumbnail with 4 columns and 4 rows gives 32-pixel cells.
    const double cw = w / grid[0];
    const double ch = h / grid[1];
    QFont font = painter.font();
    // The font is the smaller cell side divided by 2.5, and at least 6 pixels, so 32-pixel cells
    // give 12.
    font.setPixelSize(std::max(6, static_cast<int>(std::min(cw, ch) / 2.5)));
    painter.setFont(font);
    for (int cell = 0; cell < grid[0] * grid[1]; ++cell) {
        const QRectF r((cell % grid[0]) * cw, (cell / grid[0]) * ch, cw, ch);
        // Example: 14 frames in a 4 by 4 grid dim cells 14 and 15.
        if (cell >= grid[2]) {
            painter.fillRect(r, QColor(0, 0, 0, 160));
            continue;
        }
        // Numbers appear only in cells at least 10 pixels on a side. Each is drawn twice, a black
        // copy shifted one pixel down and right under the yellow one, so it reads on any picture.
        if (std::min(cw, ch) >= 10.0) {
            painter.setPen(Qt::black);
            painter.drawText(r.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, QString::number(cell));
            painter.setPen(Qt::yellow);
            painter.drawText(r, Qt::AlignLeft | Qt::AlignTop, QString::number(cell));
        }
    }
    // A width of 0 gives a cosmetic one-pixel pen. Only the inner lines are drawn; the picture's
    // edge is the outer border.
    painter.setPen(QPen(QColor(255, 255, 0, 200), 0));
    for (int c = 1; c < grid[0]; ++c)
        painter.drawLine(QPointF(c * cw, 0), QPointF(c * cw, h));
    for (int r = 1; r < grid[1]; ++r)
        painter.drawLine(QPointF(0, r * ch), QPointF(w, r * ch));
    painter.end();
    m_pTextureFrame->setPixmap(shown);
}

// Brings the switches, the rows they grey and the open curve editor in line with the effect after
// switching, editing, undo, redo or loading. The flipbook grid is refreshed here as well.
void CPyrelabDlg::ShowCurveSwitches()
{
    ShowFlipbookGrid();
    const KvCSystemeParticule &system = m_pGlView->System();
    for (std::size_t i = 0; i < m_CurveSwitches.size(); ++i) {
        const KvEffectText &text = KvEffectDescription::Texts[i];
        const bool bOn = text.Curve(system).IsOn();
        // The flag stops the toggled signal from setChecked from reaching OnCurveSwitch.
        m_bSettingControls = true;
        m_CurveSwitches[i]->setChecked(bOn);
        m_bSettingControls = false;
        // The rows the curve replaces say so by greying.
        if (const CurveFacts *pFacts = FactsOf(text.Key)) {
            for (const char *pszRow : pFacts->pszEndRows) {
                if (pszRow == nullptr)
                    continue;
                // Each listed key is compared with every row; a key with no matching row greys
                // nothing.
                for (RowControls &row : m_Rows) {
                    if (QLatin1String(row.pRow->pszKey) != QLatin1String(pszRow))
                        continue;
                    row.pSpin->setEnabled(!bOn);
                    row.pEdit->setEnabled(!bOn);
                    row.pLabel->setEnabled(!bOn);
                }
            }
            // The colour curve also greys the second of m_ColourButtons, when there are at least
            // two.
            if (text.Kind == KvCurveKind::Colour && m_ColourButtons.size() > 1)
                m_ColourButtons[1].pButton->setEnabled(!bOn);
        }
        // The editor follows undo, redo and loading; a curve switched off closes it.
        if (m_pCurveEditor != nullptr && m_pCurveEditor->Key() == QLatin1String(text.Key) && !m_pCurveBefore) {
            // The editor reloads only when its curve differs from the effect's, and it keeps its
            // key and title.
            if (!bOn)
                m_pCurveEditor->hide();
            else if (m_pCurveEditor->Curve() != text.Curve(system))
                m_pCurveEditor->SetCurve(text.Curve(system), text.Kind, m_pCurveEditor->Key(),
                                         m_pCurveEditor->windowTitle());
        }
    }
}
