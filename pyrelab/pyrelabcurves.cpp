// CPyrelabCurves: the curve switches, the curve editor they open, and the
// rows a curve replaces, greyed while it is on.
#include "pyrelabcurves.h"

#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "ccurveeditor.h"
#include "cglview.h"
#include "edithistory.h"
#include "object/kveffectdescription.h"
#include "pyrelabhost.h"

namespace {

// What each switch shows and greys, in the order of the effect
// description's text values.
struct CurveFacts {
    // FactsOf matches this against a KvEffectText's Key as Latin-1 text; a text value with no
    // entry here gets a switch showing its raw key, an empty tip and no greyed rows.
    const char *pszKey;
    const char *pszText;   // the switch
    const char *pszTitle;  // the editor window
    const char *pszTip;
    // Slots left out of the six are null through aggregate initialisation, and ShowCurveSwitches
    // skips them, so Size and Opacity grey two rows each and Colour greys six.
    const char *pszEndRows[6];  // rows the curve replaces
};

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

// A linear search of the static table by key. It returns a pointer that lives as long as the
// program, or null when no entry has that key.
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
    KvCurve curve;
    switch (kind) {
    case KvCurveKind::Size: {
        // The curve's value is a percent of the birth size, so the end key is the mean growth. For
        // example, Min 50 and Max 75 give 62.5, which std::round makes 63, and the curve runs from
        // 100 to 63.
        const float growth = (system.GetMinGrowth() + system.GetMaxGrowth()) / 2.0f;
        curve.Add({0.0f, {100.0f}}, kind);
        curve.Add({1.0f, {std::round(growth)}}, kind);
        break;
    }
    case KvCurveKind::Opacity: {
        const float birth = (system.GetMinBlending() + system.GetMaxBlending()) / 2.0f;
        const float end = (system.GetMinEndBlending() + system.GetMaxEndBlending()) / 2.0f;
        curve.Add({0.0f, {255.0f}}, kind);
        // The end opacity as a share of the birth opacity, capped at 255. For example, birth 200
        // and end 100 give 0.5 × 255 = 127.5, which rounds to 128. A birth of zero or less skips
        // the division and ends at 255.
        curve.Add({1.0f, {birth > 0.0f ? std::round(std::min(end / birth, 1.0f) * 255.0f) : 255.0f}}, kind);
        break;
    }
    case KvCurveKind::Colour:
        // White at both ends multiplies the birth colour by one, so turning the curve on changes
        // nothing visible.
        curve.Add({0.0f, {255.0f, 255.0f, 255.0f}}, kind);
        curve.Add({1.0f, {255.0f, 255.0f, 255.0f}}, kind);
        break;
    }
    return curve;
}

}  // namespace

CPyrelabCurves::CPyrelabCurves(CPyrelabHost &host, CPyrelabQuestions &questions, QObject *pParent)
    : QObject(pParent), m_Host(host), m_Questions(questions)
{
}

CPyrelabCurves::~CPyrelabCurves() = default;

// Without a Curves group no switch is made, so CurveSwitch returns null and ShowCurveSwitches does
// nothing. Each switch is 44 units wide with a 2-unit gap.
void CPyrelabCurves::BuildControls()
{
    const CPyrelabGroup *pGroup = FindPyrelabGroup(ParameterGroup::Curves);
    if (pGroup == nullptr)
        return;
    int nX = pGroup->nX + 6;
    for (std::size_t i = 0; i < KvEffectDescription::Texts.size(); ++i) {
        const KvEffectText &text = KvEffectDescription::Texts[i];
        const CurveFacts *pFacts = FactsOf(text.Key);
        // The panel owns the switch. m_CurveSwitches only points at it, and its index i is the
        // index into Texts that ShowCurveSwitches relies on.
        auto *pSwitch = new QToolButton(m_Host.Panel(pGroup->panel));
        pSwitch->setObjectName(QStringLiteral("curve:") + QLatin1String(text.Key));
        pSwitch->setText(tr(pFacts ? pFacts->pszText : text.Key));
        pSwitch->setCheckable(true);
        pSwitch->setPopupMode(QToolButton::MenuButtonPopup);
        pSwitch->setToolTip(tr(pFacts ? pFacts->pszTip : "") + QLatin1Char('\n') +
                            tr("Its arrow opens the curve editor again."));
        pSwitch->setGeometry(m_Host.PanelRect(pGroup->panel, QRect(nX, pGroup->nY + 11, 44, 13)));
        nX += 46;
        auto *pMenu = new QMenu(pSwitch);
        const QString sKey = QLatin1String(text.Key);
        // The menu opens the editor without toggling the switch; EditCurve returns at once if the
        // curve is off.
        connect(pMenu->addAction(tr("Edit curve...")), &QAction::triggered, this, [this, sKey] { EditCurve(sKey); });
        pSwitch->setMenu(pMenu);
        const int nCurve = static_cast<int>(i);
        // setChecked in ShowCurveSwitches also emits toggled. Without this guard, showing an
        // undone or loaded state would run OnCurveSwitch and commit a new undo step.
        connect(pSwitch, &QToolButton::toggled, this, [this, nCurve](bool bOn) {
            if (!m_bShowing)
                OnCurveSwitch(nCurve, bOn);
        });
        m_CurveSwitches.push_back(pSwitch);
    }
}

// Finds the switch by the object name set in BuildControls: null for an unknown key or before the
// switches are built.
QToolButton *CPyrelabCurves::CurveSwitch(const QString &sKey) const
{
    for (QToolButton *pSwitch : m_CurveSwitches)
        if (pSwitch->objectName() == QStringLiteral("curve:") + sKey)
            return pSwitch;
    return nullptr;
}

// The state is captured before the curve changes, so Commit records exactly this switch as one
// step. A curve that is already on keeps its keys rather than being replaced by a start curve.
void CPyrelabCurves::OnCurveSwitch(int nCurve, bool bOn)
{
    const KvEffectText &text = KvEffectDescription::Texts[static_cast<std::size_t>(nCurve)];
    const EditState before = m_Host.CurrentState();
    KvCurve &curve = text.Edit(m_Host.GlView().System());
    if (bOn && !curve.IsOn())
        curve = StartCurve(m_Host.GlView().System(), text.Kind);
    else if (!bOn)
        curve.Clear();
    m_Host.Commit(before);
    ShowCurveSwitches();
    // The editor opens after the commit, on the curve just stored.
    if (bOn)
        EditCurve(QLatin1String(text.Key));
}

// The editor is made once, as a child of the window, and reused. Its Changed signal is connected
// only then, so each change reaches OnCurveEdited once.
void CPyrelabCurves::EditCurve(const QString &sKey)
{
    const KvEffectText *pText = KvEffectDescription::FindText(sKey.toStdString());
    if (pText == nullptr || !pText->Curve(m_Host.GlView().System()).IsOn())
        return;
    if (m_pCurveEditor == nullptr) {
        m_pCurveEditor = new CCurveEditor(m_Host.Window());
        m_pCurveEditor->SetColourQuestion(
            [this](const QColor &initial, const QString &sTitle) { return m_Questions.AskColour(initial, sTitle); });
        connect(m_pCurveEditor, &CCurveEditor::Changed, this, &CPyrelabCurves::OnCurveEdited);
    }
    const CurveFacts *pFacts = FactsOf(pText->Key);
    // The key given here is what OnCurveEdited later reads back to know which curve to write.
    m_pCurveEditor->SetCurve(pText->Curve(m_Host.GlView().System()), pText->Kind, sKey,
                             tr(pFacts ? pFacts->pszTitle : pText->Key));
    m_pCurveEditor->show();
    m_pCurveEditor->raise();
}

// Every change goes straight into the system so the preview follows the drag. The first change
// stores the state before it, and the final one commits that state; a lone final change captures
// and commits at once.
void CPyrelabCurves::OnCurveEdited(bool bFinal)
{
    const KvEffectText *pText = KvEffectDescription::FindText(m_pCurveEditor->Key().toStdString());
    if (pText == nullptr)
        return;
    // A drag changes the effect as it goes and makes one undo step at its end.
    if (!m_pCurveBefore)
        m_pCurveBefore = std::make_unique<EditState>(m_Host.CurrentState());
    pText->Edit(m_Host.GlView().System()) = m_pCurveEditor->Curve();
    if (bFinal) {
        // Reset before Commit and ShowCurveSwitches so the editor is seen as idle and can be
        // brought in line with the committed curve.
        const EditState before = *m_pCurveBefore;
        m_pCurveBefore.reset();
        m_Host.Commit(before);
        ShowCurveSwitches();
    }
}

void CPyrelabCurves::ShowCurveSwitches()
{
    const KvCSystemeParticule &system = m_Host.GlView().System();
    for (std::size_t i = 0; i < m_CurveSwitches.size(); ++i) {
        const KvEffectText &text = KvEffectDescription::Texts[i];
        const bool bOn = text.Curve(system).IsOn();
        m_bShowing = true;
        m_CurveSwitches[i]->setChecked(bOn);
        m_bShowing = false;
        // The rows the curve replaces say so by greying.
        if (const CurveFacts *pFacts = FactsOf(text.Key)) {
            for (const char *pszRow : pFacts->pszEndRows) {
                if (pszRow != nullptr)
                    m_Host.EnableRow(pszRow, !bOn);
            }
        }
        // The editor follows undo, redo and loading; a curve switched off closes it.
        if (m_pCurveEditor != nullptr && m_pCurveEditor->Key() == QLatin1String(text.Key) && !m_pCurveBefore) {
            if (!bOn)
                m_pCurveEditor->hide();
            else if (m_pCurveEditor->Curve() != text.Curve(system))
                m_pCurveEditor->SetCurve(text.Curve(system), text.Kind, m_pCurveEditor->Key(),
                                         m_pCurveEditor->windowTitle());
        }
    }
}
