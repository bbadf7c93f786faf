// The curve editor's graph, colour bar and window.
#include "ccurveeditor.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Pixels within which a press takes a key.
constexpr int Reach = 7;
// Pixels kept clear on each side of the graph's plot and of the colour bar; both map a key's T
// across the width left between these margins.
constexpr int Margin = 8;

// Colour of channel c's line in a three-channel curve: 0 is red, 1 is green, and any other index
// is blue.
QColor ChannelColour(int c)
{
    return c == 0 ? QColor(220, 60, 60) : c == 1 ? QColor(60, 180, 60) : QColor(70, 110, 230);
}

// A colour key's values as the colour they multiply white by.
QColor KeyColour(const KvCurve::Key &key)
{
    // Each value is rounded and held to 0..255, so 300.4 shows as 255 and -2 as 0.
    return QColor(qBound(0, qRound(key.Value[0]), 255), qBound(0, qRound(key.Value[1]), 255),
                  qBound(0, qRound(key.Value[2]), 255));
}

}  // namespace

// ---------------------------------------------------------------------------
// The graph.

CCurveGraph::CCurveGraph(QWidget *pParent) : QWidget(pParent)
{
    // Strong focus lets a click or Tab give the graph the keyboard, which Delete and Backspace
    // need.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(240, 140);
    setToolTip(tr("Drag a key to move it; double-click to add one; Delete removes the chosen key."));
}

void CCurveGraph::SetCurve(const KvCurve &curve, KvCurveKind kind)
{
    // Worked out before m_Kind is overwritten: a curve of another kind drops the selection, and so
    // does an index past the new curve's end.
    const bool bOther = kind != m_Kind;
    m_Curve = curve;
    m_Kind = kind;
    if (bOther || m_nSelected >= static_cast<int>(m_Curve.Count()))
        m_nSelected = -1;
    // While a drag is under way the scale is left alone, so the dragged key stays under the
    // pointer; the release refits it.
    if (!m_bDragging)
        FitTop();
    update();
}

void CCurveGraph::FitTop()
{
    // Sizes may go far beyond 100 percent: the graph reaches a little above
    // its highest key, in hundreds, at least 200.
    if (m_Kind != KvCurveKind::Size) {
        // Every kind but Size is drawn on a fixed 0..255 scale.
        m_fTop = 255.0f;
        return;
    }
    float most = 0.0f;
    for (std::size_t i = 0; i < m_Curve.Count(); ++i)
        most = std::max(most, m_Curve.At(i).Value[0]);
    // Example: a highest key of 350 gives 437.5, then 4.375 hundreds, rounded up to 500; a highest
    // key of 100 gives 125, rounded up to 200; an empty curve gives the floor of 200.
    m_fTop = std::clamp(std::ceil(most * 1.25f / 100.0f) * 100.0f, 200.0f, KvCurve::Most(KvCurveKind::Size));
}

void CCurveGraph::Select(int nKey)
{
    // Any index outside the curve, -1 included, leaves no key selected.
    m_nSelected = nKey >= 0 && nKey < static_cast<int>(m_Curve.Count()) ? nKey : -1;
    update();
}

QRect CCurveGraph::Plot() const
{
    return rect().adjusted(Margin, Margin, -Margin, -Margin);
}

QPoint CCurveGraph::KeyPoint(int nKey) const
{
    const QRect plot = Plot();
    const KvCurve::Key &key = m_Curve.At(static_cast<std::size_t>(nKey));
    // A colour key sits on the line of its brightest channel.
    const float value = m_Kind == KvCurveKind::Colour
                            ? std::max({key.Value[0], key.Value[1], key.Value[2]})
                            : key.Value[0];
    // T runs from the plot's left edge to its right, and the value rises from the bottom in
    // proportion to m_fTop. Example: with the plot's left at 8 and a width of 200, T = 0.5 lands
    // at x = 108.
    return QPoint(plot.left() + qRound(key.T * plot.width()),
                  plot.bottom() - qRound(value / m_fTop * plot.height()));
}

KvCurve::Key CCurveGraph::KeyAt(const QPoint &point) const
{
    const QRect plot = Plot();
    KvCurve::Key key;
    // This is the inverse of KeyPoint. The max(..., 1) guards against a zero-sized plot, and
    // clamping pins a point outside the plot to its edge, so a drag past the border stops at T 0
    // or 1.
    key.T = std::clamp(static_cast<float>(point.x() - plot.left()) / std::max(plot.width(), 1), 0.0f, 1.0f);
    const float value = std::clamp(static_cast<float>(plot.bottom() - point.y()) / std::max(plot.height(), 1),
                                   0.0f, 1.0f) * m_fTop;
    // Whole numbers: the file keeps them short.
    key.Value[0] = std::round(value);
    return key;
}

int CCurveGraph::KeyNear(const QPoint &point) const
{
    int nBest = -1;
    // Starting above Reach squared means only keys within 7 pixels, a squared distance of 49 or
    // less, can be taken. The nearest one wins, and on a tie the strict comparison keeps the lower
    // index.
    int nBestDistance = Reach * Reach + 1;
    for (int i = 0; i < static_cast<int>(m_Curve.Count()); ++i) {
        const QPoint d = KeyPoint(i) - point;
        const int distance = d.x() * d.x() + d.y() * d.y();
        if (distance < nBestDistance) {
            nBest = i;
            nBestDistance = distance;
        }
    }
    return nBest;
}

void CCurveGraph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());
    const QRect plot = Plot();
    painter.setPen(QPen(palette().mid().color(), 1, Qt::DotLine));
    // Dotted guides are drawn at the quarters of the plot, three each way.
    for (int k = 1; k < 4; ++k) {
        const int x = plot.left() + plot.width() * k / 4;
        const int y = plot.top() + plot.height() * k / 4;
        painter.drawLine(x, plot.top(), x, plot.bottom());
        painter.drawLine(plot.left(), y, plot.right(), y);
    }
    painter.setPen(palette().text().color());
    painter.drawRect(plot);
    // The top of the scale is labelled in the plot's top-left corner.
    painter.drawText(plot.adjusted(3, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(m_fTop));
    if (m_Curve.Count() == 0)
        return;
    const int channels = KvCurve::Width(m_Kind);
    for (int c = 0; c < channels; ++c) {
        QPainterPath path;
        // The curve is sampled once per pixel column, so the line follows ValueAt exactly at this
        // width.
        for (int x = 0; x <= plot.width(); ++x) {
            const float t = static_cast<float>(x) / std::max(plot.width(), 1);
            const QPointF p(plot.left() + x, plot.bottom() - m_Curve.ValueAt(t, c) / m_fTop * plot.height());
            if (x == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        // A one-channel curve uses the highlight colour; a colour curve draws red, green and blue
        // lines.
        painter.setPen(QPen(channels == 1 ? palette().highlight().color() : ChannelColour(c), 2));
        painter.drawPath(path);
    }
    for (int i = 0; i < static_cast<int>(m_Curve.Count()); ++i) {
        const QPoint p = KeyPoint(i);
        painter.setPen(QPen(palette().text().color(), 1));
        // Colour keys are filled with their own colour. Other keys are filled with highlight when
        // selected and base otherwise, and the selected key is drawn larger with a ring around it.
        painter.setBrush(m_Kind == KvCurveKind::Colour ? QBrush(KeyColour(m_Curve.At(static_cast<std::size_t>(i))))
                         : i == m_nSelected           ? palette().highlight()
                                                      : palette().base());
        const int r = i == m_nSelected ? 5 : 4;
        painter.drawEllipse(p, r, r);
        if (i == m_nSelected)
            painter.drawEllipse(p, r + 2, r + 2);
    }
}

void CCurveGraph::mousePressEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    Select(KeyNear(pEvent->position().toPoint()));
    // A drag starts only when the press took a key; m_bMoved is reset so that a plain click
    // reports no edit.
    m_bDragging = m_nSelected >= 0;
    m_bMoved = false;
}

void CCurveGraph::mouseMoveEvent(QMouseEvent *pEvent)
{
    if (!m_bDragging || m_nSelected < 0)
        return;
    KvCurve::Key key = KeyAt(pEvent->position().toPoint());
    const KvCurve::Key &old = m_Curve.At(static_cast<std::size_t>(m_nSelected));
    if (m_Kind == KvCurveKind::Colour) {
        // A colour key moves along the life only; its colour comes from the picker.
        std::copy(std::begin(old.Value), std::end(old.Value), std::begin(key.Value));
    }
    // Move may carry the key past its neighbours in T, so the selection follows the index Move
    // returns. Edited(false) marks a step still in progress.
    m_nSelected = static_cast<int>(m_Curve.Move(static_cast<std::size_t>(m_nSelected), key, m_Kind));
    m_bMoved = true;
    update();
    emit Edited(false);
}

void CCurveGraph::mouseReleaseEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() != Qt::LeftButton || !m_bDragging)
        return;
    m_bDragging = false;
    // A release that moved nothing reports nothing; otherwise the scale is refitted and the final
    // Edited(true) is sent.
    if (m_bMoved) {
        FitTop();
        update();
        emit Edited(true);
    }
}

void CCurveGraph::mouseDoubleClickEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    const QPoint point = pEvent->position().toPoint();
    const int nNear = KeyNear(point);
    // Double-clicking an existing key asks for a colour on a colour curve and does nothing on
    // other kinds.
    if (nNear >= 0) {
        if (m_Kind == KvCurveKind::Colour)
            emit ColourWanted(nNear);
        return;
    }
    KvCurve::Key key = KeyAt(point);
    if (m_Kind == KvCurveKind::Colour) {
        // A new colour key keeps the colour the curve has there.
        for (int c = 0; c < 3; ++c)
            key.Value[c] = std::round(m_Curve.Count() ? m_Curve.ValueAt(key.T, c) : 255.0f);
    }
    const int nAdded = m_Curve.Add(key, m_Kind);
    // A negative index means Add refused the key, and nothing changes.
    if (nAdded < 0)
        return;
    // Dragging is cleared so the release that ends the double-click does not report a move.
    m_bDragging = false;
    Select(nAdded);
    emit Edited(true);
}

void CCurveGraph::keyPressEvent(QKeyEvent *pEvent)
{
    // Delete and Backspace act only when a key is selected.
    if ((pEvent->key() == Qt::Key_Delete || pEvent->key() == Qt::Key_Backspace) && m_nSelected >= 0) {
        // The last key stays: a curve without keys is switched off, not emptied.
        if (m_Curve.Count() > 1) {
            m_Curve.Remove(static_cast<std::size_t>(m_nSelected));
            // The same index stays selected, or the new last key is selected when the last one was
            // removed; removing index 2 of 3 keys selects index 1.
            Select(std::min(m_nSelected, static_cast<int>(m_Curve.Count()) - 1));
            FitTop();
            emit Edited(true);
        }
        return;
    }
    // Other keys go to QWidget, so focus keys and shortcuts still work.
    QWidget::keyPressEvent(pEvent);
}

// ---------------------------------------------------------------------------
// The colour bar.

CCurveGradient::CCurveGradient(CCurveGraph *pGraph, QWidget *pParent) : QWidget(pParent), m_pGraph(pGraph)
{
    setMinimumHeight(22);
    setToolTip(tr("The colour over the life. Double-click a key's mark to pick its colour, "
                  "or elsewhere to add a key there."));
}

QPoint CCurveGradient::KeyPoint(int nKey) const
{
    // The bar keeps no curve of its own; it reads the graph's curve and spreads T across its width
    // less the margins.
    const int x = Margin + qRound(m_pGraph->Curve().At(static_cast<std::size_t>(nKey)).T * (width() - 2 * Margin));
    return QPoint(x, height() / 2);
}

void CCurveGradient::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const KvCurve &curve = m_pGraph->Curve();
    const QRect bar = rect().adjusted(Margin, 2, -Margin, -2);
    for (int x = 0; x < bar.width(); ++x) {
        // Dividing by width - 1 makes the last column exactly t = 1; on a bar 101 pixels wide, x =
        // 100 gives t = 1.
        const float t = static_cast<float>(x) / std::max(bar.width() - 1, 1);
        // A curve with no keys paints the bar white.
        const QColor colour = curve.Count() ? QColor(qBound(0, qRound(curve.ValueAt(t, 0)), 255),
                                                     qBound(0, qRound(curve.ValueAt(t, 1)), 255),
                                                     qBound(0, qRound(curve.ValueAt(t, 2)), 255))
                                            : QColor(Qt::white);
        painter.fillRect(QRect(bar.left() + x, bar.top(), 1, bar.height()), colour);
    }
    painter.setPen(palette().text().color());
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    for (int i = 0; i < static_cast<int>(curve.Count()); ++i) {
        const QPoint p = KeyPoint(i);
        painter.setBrush(KeyColour(curve.At(static_cast<std::size_t>(i))));
        // Each key's mark is 6 pixels wide and centred on its T.
        painter.drawRect(p.x() - 3, bar.top(), 6, bar.height() - 1);
    }
}

void CCurveGradient::mouseDoubleClickEvent(QMouseEvent *pEvent)
{
    const QPoint point = pEvent->position().toPoint();
    const KvCurve &curve = m_pGraph->Curve();
    for (int i = 0; i < static_cast<int>(curve.Count()); ++i) {
        // Only the horizontal distance counts, and the first key within Reach wins rather than the
        // nearest.
        if (std::abs(KeyPoint(i).x() - point.x()) <= Reach) {
            emit ColourWanted(i);
            return;
        }
    }
    // Elsewhere: a new key there, with the colour the bar shows.
    KvCurve edited = curve;
    KvCurve::Key key;
    key.T = std::clamp(static_cast<float>(point.x() - Margin) / std::max(width() - 2 * Margin, 1), 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c)
        key.Value[c] = std::round(curve.Count() ? curve.ValueAt(key.T, c) : 255.0f);
    const int nAdded = edited.Add(key, KvCurveKind::Colour);
    if (nAdded < 0)
        return;
    m_pGraph->SetCurve(edited, KvCurveKind::Colour);
    m_pGraph->Select(nAdded);
    emit ColourWanted(nAdded);
}

// ---------------------------------------------------------------------------
// The window.

CCurveEditor::CCurveEditor(QWidget *pParent) : QDialog(pParent)
{
    // The editor opens as a tool window.
    setWindowFlag(Qt::Tool);
    setObjectName(QStringLiteral("curveEditor"));
    m_pGraph = new CCurveGraph(this);
    m_pGraph->setObjectName(QStringLiteral("curveGraph"));
    m_pGradient = new CCurveGradient(m_pGraph, this);
    m_pGradient->setObjectName(QStringLiteral("curveGradient"));
    m_pText = new QLineEdit(this);
    m_pText->setObjectName(QStringLiteral("curveText"));
    m_pText->setToolTip(tr("The keys as the file holds them: life fraction (0 birth, 1 death), a colon and "
                           "the value, keys apart by semicolons. Enter applies the text."));
    m_pProblem = new QLabel(this);
    m_pProblem->setObjectName(QStringLiteral("curveProblem"));
    m_pProblem->setWordWrap(true);
    auto *pLayout = new QVBoxLayout(this);
    // The graph takes whatever height the text and the bar leave free.
    pLayout->addWidget(m_pGraph, 1);
    pLayout->addWidget(m_pGradient);
    pLayout->addWidget(m_pText);
    pLayout->addWidget(m_pProblem);
    connect(m_pGraph, &CCurveGraph::Edited, this, &CCurveEditor::OnGraphEdited);
    connect(m_pGraph, &CCurveGraph::ColourWanted, this, &CCurveEditor::PickColour);
    connect(m_pGradient, &CCurveGradient::ColourWanted, this, &CCurveEditor::PickColour);
    connect(m_pText, &QLineEdit::returnPressed, this, &CCurveEditor::OnTextEntered);
    resize(360, 260);
}

void CCurveEditor::SetCurve(const KvCurve &curve, KvCurveKind kind, const QString &sKey, const QString &sTitle)
{
    m_sKey = sKey;
    setWindowTitle(sTitle);
    m_pGraph->SetCurve(curve, kind);
    // The colour bar is shown only for colour curves.
    m_pGradient->setVisible(kind == KvCurveKind::Colour);
    m_pGradient->update();
    ShowText();
}

void CCurveEditor::ShowText()
{
    m_pText->setText(QString::fromStdString(m_pGraph->Curve().Format(m_pGraph->Kind())));
    // Showing fresh text also clears any error marking left by a refused entry.
    m_pText->setStyleSheet(QString());
    m_pProblem->clear();
}

void CCurveEditor::OnGraphEdited(bool bFinal)
{
    // The bar reads the graph's curve, so it is repainted after each edit.
    m_pGradient->update();
    ShowText();
    emit Changed(bFinal);
}

void CCurveEditor::OnTextEntered()
{
    KvCurve curve;
    std::string why;
    // The text is parsed into a fresh curve, which is refused when parsing fails or when the
    // result is not on.
    if (!curve.Parse(m_pText->text().toStdString(), m_pGraph->Kind(), &why) || !curve.IsOn()) {
        // The text stays for the user to mend; the curve stays as it was.
        m_pText->setStyleSheet(QStringLiteral("QLineEdit { background: #ffd8d8; }"));
        // A stated reason, or a curve that is on, is shown as "Not a curve"; otherwise the user is
        // told a key is missing.
        m_pProblem->setText(curve.IsOn() || !why.empty() ? tr("Not a curve: %1").arg(QString::fromStdString(why))
                                                         : tr("A curve needs at least one key."));
        return;
    }
    m_pGraph->SetCurve(curve, m_pGraph->Kind());
    m_pGradient->update();
    ShowText();
    emit Changed(true);
}

void CCurveEditor::PickColour(int nKey)
{
    KvCurve curve = m_pGraph->Curve();
    // Without an m_Ask callback, or with an index outside the curve, no picker opens.
    if (nKey < 0 || nKey >= static_cast<int>(curve.Count()) || !m_Ask)
        return;
    KvCurve::Key key = curve.At(static_cast<std::size_t>(nKey));
    const QColor colour = m_Ask(KeyColour(key), tr("Colour at %1 of the life").arg(static_cast<double>(key.T)));
    // A key the bar added a moment ago is kept even when the picker is
    // cancelled: the bar shows it already.
    if (colour.isValid()) {
        key.Value[0] = static_cast<float>(colour.red());
        key.Value[1] = static_cast<float>(colour.green());
        key.Value[2] = static_cast<float>(colour.blue());
        // The new colour is stored through Move, and the graph then selects the key at the place
        // Move returns.
        const std::size_t nPlace = curve.Move(static_cast<std::size_t>(nKey), key, KvCurveKind::Colour);
        m_pGraph->SetCurve(curve, KvCurveKind::Colour);
        m_pGraph->Select(static_cast<int>(nPlace));
    }
    // Changed(true) is sent even when the picker was cancelled, since the bar may have just added
    // the key.
    m_pGradient->update();
    ShowText();
    emit Changed(true);
}
