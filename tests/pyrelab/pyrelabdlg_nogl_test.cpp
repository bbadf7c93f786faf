// The editor where Qt can make no OpenGL context (the X server's GL is
// switched off for Qt before it starts): one message that says the preview
// has no OpenGL context and why, then a window that works without its
// preview.
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include "cglview.h"
#include "cpreviewwidget.h"
#include "pyrelabdlg.h"
#include "pyrelabemitters.h"
#include "recordingdlg.h"

namespace {

class RecordingDlg : public CPyrelabDlg {
public:
    QStringList m_Messages;

protected:
    void ShowMessage(const QString &sTitle, const QString &sText, QMessageBox::Icon) override
    {
        m_Messages << sTitle + QLatin1Char('|') + sText;
    }
};

} // namespace

class PyrelabNoGlTest : public QObject {
    Q_OBJECT

private slots:
    void reportsTheFailureAndKeepsWorking();
};

void PyrelabNoGlTest::reportsTheFailureAndKeepsWorking()
{
    RecordingDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTRY_COMPARE(dlg.m_Messages.size(), 1);
    QCOMPARE(dlg.m_Messages[0],
             QStringLiteral("Pyrelab|The preview cannot get an OpenGL context, so the effect is "
                            "not drawn: no OpenGL context can be created on this display.\n\n"
                            "The display must offer OpenGL (through its graphics driver or "
                            "Mesa). Everything else works: the effect can still be edited, "
                            "loaded and saved."));
    QVERIFY(!dlg.m_Messages[0].contains(QLatin1String("PixelFormat"), Qt::CaseInsensitive));
    // No OpenGL widget at all: the control is an empty frame.
    QVERIFY(dlg.Preview() == nullptr);
    QWidget *pFrame = dlg.findChild<QWidget *>(QStringLiteral("103"));
    QVERIFY(pFrame);
    // Less the column's scroll bar: the rows are taller than the window;
    // less the timeline under it.
    const QScrollBar *pBar = dlg.ParameterColumn()->verticalScrollBar();
    QRect expected = dlg.MapDialogRect(QRect(7, 7, 365, 326));
    // and the emitter list beside the column.
    expected.setWidth(expected.width() - (pBar->isVisible() ? pBar->width() : 0) -
                      dlg.MapDialogRect(QRect(0, 0, CPyrelabEmitters::EmitterListWidth + CPyrelabEmitters::EmitterListGap, 1)).width());
    const QWidget *pTimeline = dlg.findChild<QWidget *>(QStringLiteral("timeline"));
    QVERIFY(pTimeline);
    expected.setHeight(expected.height() - pTimeline->height());
    QCOMPARE(pFrame->geometry(), expected);

    // The rows still work, and the timer goes on without drawing.
    CSpinArrows *pSpin = dlg.Spin(1011);
    QTest::mouseClick(pSpin->UpButton(), Qt::LeftButton);
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 11);
    QCOMPARE(dlg.Edit(1012)->text(), QStringLiteral("11"));
    QTest::qWait(50);
    QCOMPARE(dlg.m_Messages.size(), 1);
}

int main(int argc, char *argv[])
{
    // Set before Qt starts: the xcb platform then offers no OpenGL at all.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    // The window reads its remembered size and colour: never the user's.
    QTemporaryDir settings;
    if (!settings.isValid())
        return 1;
    KvTest::UseScratchSettings(settings.path());
    PyrelabNoGlTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "pyrelabdlg_nogl_test.moc"
