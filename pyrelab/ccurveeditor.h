// The curve editor: a small window that edits one over-life curve (size,
// colour or opacity, kvcurve.h). A graph of the value over the life with
// its keys, which the mouse drags, a double-click adds and Delete removes;
// for a colour, a bar of the colour over the life whose keys a double-click
// gives a colour from a picker; and the curve's text, editable as the file
// holds it. Every change is reported to the editor, which applies it to the
// effect and keeps it for undo.
#pragma once

#include <QColor>
#include <QDialog>
#include <QWidget>

#include <functional>

#include "object/kvcurve.h"

class QLabel;
class QLineEdit;

// The graph: life fraction across, value up.
class CCurveGraph : public QWidget {
    Q_OBJECT

public:
    explicit CCurveGraph(QWidget *pParent = nullptr);

    void SetCurve(const KvCurve &curve, KvCurveKind kind);
    const KvCurve &Curve() const { return m_Curve; }
    KvCurveKind Kind() const { return m_Kind; }
    // The selected key, -1 for none.
    int Selected() const { return m_nSelected; }
    void Select(int nKey);
    // Where key i is drawn, in the widget's pixels (tests press there).
    QPoint KeyPoint(int nKey) const;
    // The life fraction and value at a point.
    KvCurve::Key KeyAt(const QPoint &point) const;
    // The value shown at the top of the graph.
    float Top() const { return m_fTop; }

signals:
    // The curve changed; `final` once a drag ends or for any other edit.
    void Edited(bool bFinal);
    // A double-click on a colour key: give it a colour.
    void ColourWanted(int nKey);

protected:
    void paintEvent(QPaintEvent *pEvent) override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *pEvent) override;
    void keyPressEvent(QKeyEvent *pEvent) override;

private:
    QRect Plot() const;
    int KeyNear(const QPoint &point) const;
    void FitTop();

    KvCurve m_Curve;
    KvCurveKind m_Kind = KvCurveKind::Size;
    int m_nSelected = -1;
    bool m_bDragging = false;
    bool m_bMoved = false;
    float m_fTop = 255.0f;
};

// The colour over the life, with a mark for each key.
class CCurveGradient : public QWidget {
    Q_OBJECT

public:
    explicit CCurveGradient(CCurveGraph *pGraph, QWidget *pParent = nullptr);
    // Where key i's mark is.
    QPoint KeyPoint(int nKey) const;

signals:
    // A double-click on a key's mark, or elsewhere (a new key there, -1 when full).
    void ColourWanted(int nKey);

protected:
    void paintEvent(QPaintEvent *pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *pEvent) override;

private:
    CCurveGraph *m_pGraph;
};

class CCurveEditor : public QDialog {
    Q_OBJECT

public:
    explicit CCurveEditor(QWidget *pParent = nullptr);

    // Shows this curve of this kind under a title; `key` is its file key.
    void SetCurve(const KvCurve &curve, KvCurveKind kind, const QString &sKey, const QString &sTitle);
    const KvCurve &Curve() const { return m_pGraph->Curve(); }
    KvCurveKind Kind() const { return m_pGraph->Kind(); }
    QString Key() const { return m_sKey; }
    CCurveGraph *Graph() const { return m_pGraph; }
    CCurveGradient *Gradient() const { return m_pGradient; }
    QLineEdit *KeyText() const { return m_pText; }
    // How the editor asks for a colour (the window's own question, which
    // tests answer); an invalid colour: cancelled.
    void SetColourQuestion(std::function<QColor(const QColor &, const QString &)> ask) { m_Ask = std::move(ask); }

signals:
    // The curve changed (`final`: an edit that is complete, not a drag under way).
    void Changed(bool bFinal);

private:
    void OnGraphEdited(bool bFinal);
    void OnTextEntered();
    void PickColour(int nKey);
    void ShowText();

    CCurveGraph *m_pGraph;
    CCurveGradient *m_pGradient;
    QLineEdit *m_pText;
    QLabel *m_pProblem;
    QString m_sKey;
    std::function<QColor(const QColor &, const QString &)> m_Ask;
};
