// CPyrelabCurves: the editor's curves over the life. A switch for each of
// size, colour and opacity in the "Curves" group of the column, the curve
// editor window they open, and the end rows each curve replaces, greyed
// while it is on. Every switch and every edit in the curve editor is one
// undo step (a drag: one step when the mouse lets go).
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class CCurveEditor;
class CPyrelabHost;
class CPyrelabQuestions;
struct EditState;
class QToolButton;

class CPyrelabCurves : public QObject {
    Q_OBJECT

public:
    CPyrelabCurves(CPyrelabHost &host, CPyrelabQuestions &questions, QObject *pParent = nullptr);
    ~CPyrelabCurves() override;

    // Makes the switches in the column's "Curves" group.
    void BuildControls();
    // The switch that turns a curve over the life on or off ("SizeKeys",
    // "ColorKeys", "BlendingKeys"), and the curve editor (null until a
    // curve is first edited).
    QToolButton *CurveSwitch(const QString &sKey) const;
    CCurveEditor *CurveEditor() const { return m_pCurveEditor; }
    // Opens the curve editor on a curve that is on.
    void EditCurve(const QString &sKey);
    // The switches, the rows they grey and the open editor show the
    // selected emitter's curves.
    void ShowCurveSwitches();

private:
    void OnCurveSwitch(int nCurve, bool bOn);
    void OnCurveEdited(bool bFinal);

    CPyrelabHost &m_Host;
    CPyrelabQuestions &m_Questions;
    std::vector<QToolButton *> m_CurveSwitches;  // one per text value of the effect description
    CCurveEditor *m_pCurveEditor = nullptr;
    std::unique_ptr<EditState> m_pCurveBefore;  // the state before a drag under way
    bool m_bShowing = false;  // true while the switches are set to show the effect
};
