// The editor's window under Xvfb: sizes it fits (1366 × 768, 1280 × 720,
// every control reachable), the room a larger window gives the preview, the
// place and size remembered between runs, the camera brought back (Reset
// view) and aimed at the effect (Frame effect), restart and one tick, the
// background colour, and the status line about missing textures.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "cglview.h"
#include "cpreviewwidget.h"
#include "dialogtest.h"
#include "pyrelablayout.h"
#include "pyrelabsettings.h"
#include "pyrelabfiles.h"
#include "recordingdlg.h"

using KvTest::Control;
using KvTest::GeometryIn;
using KvTest::MenuCommand;
using KvTest::RecordingDlg;
using KvTest::SendWheel;
using KvTest::ShowAndWait;

namespace {

// Every control a user works with: the numbered ones, the labels, the menu.
QList<QWidget *> UserControls(const CPyrelabDlg &dlg)
{
    QList<QWidget *> controls;
    for (QWidget *pWidget : dlg.findChildren<QWidget *>()) {
        const QString sName = pWidget->objectName();
        bool bNumber = false;
        sName.toInt(&bNumber);
        if (bNumber || sName.startsWith(QLatin1String("label:")) || sName == QLatin1String("menu"))
            controls << pWidget;
    }
    return controls;
}

// The designed size of the window in pixels.
QSize Designed(const CPyrelabDlg &dlg) { return dlg.MapDialogRect(QRect(0, 0, 551, 481)).size(); }

// Pixels of a frame of the preview that are not the colour `background`,
// outside the overlay's corner.
int PixelsOtherThan(CPreviewWidget &preview, const QColor &background)
{
    const QImage frame = preview.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    int nOther = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (x < frame.width() / 3 && y < frame.height() / 6)
                continue;  // the particle count and frame rate
            const QColor pixel = frame.pixelColor(x, y);
            if (qAbs(pixel.red() - background.red()) > 2 || qAbs(pixel.green() - background.green()) > 2 ||
                qAbs(pixel.blue() - background.blue()) > 2)
                ++nOther;
        }
    }
    return nOther;
}

// Waits for a few frames of the preview to be painted.
void WaitFrames(CPreviewWidget &preview, int nFrames = 3)
{
    const qint64 nStart = preview.FramesPainted();
    QTRY_VERIFY(preview.FramesPainted() >= nStart + nFrames);
}

}  // namespace

class PyrelabWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyControlCanBeReachedOnSmallScreens_data();
    void everyControlCanBeReachedOnSmallScreens();
    void theStartSizeFitsTheScreen_data();
    void theStartSizeFitsTheScreen();
    void aLargerWindowGivesThePreviewTheRoom();
    void theWindowsPlaceAndSizeAreRemembered();

    void resetViewBringsBackTheStartCamera_data();
    void resetViewBringsBackTheStartCamera();
    void frameEffectAimsAtTheParticles();
    void restartAndOneTickForward();
    void theBackgroundColourIsDrawnAndRemembered();
    void aSlowPreviewDrawsAtHalfResolutionAndSaysSo();

    void theStatusLineSaysWhatIsMissing_data();
    void theStatusLineSaysWhatIsMissing();
    void dataIsFoundFromAnotherFolder();
    void theReadmesFirstEffectStepByStep();

private:
    QString Path(const QString &sName) const { return m_pTemp->filePath(sName); }

    std::unique_ptr<QTemporaryDir> m_pTemp;
    QTemporaryDir m_settings;
    QString m_sEditorFolder;
};

void PyrelabWindowTest::initTestCase()
{
    // The editor finds its data at ../Data from here; no data folder comes
    // from the environment.
    qunsetenv("KORVANE_DATA");
    m_sEditorFolder = KvTest::SourceDir() + QStringLiteral("/pyrelab");
    QVERIFY(QDir::setCurrent(m_sEditorFolder));
    QVERIFY(m_settings.isValid());
    KvTest::UseScratchSettings(m_settings.path());
}

void PyrelabWindowTest::init()
{
    m_pTemp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pTemp->isValid());
    KvTest::ClearSettings();
}

void PyrelabWindowTest::cleanup()
{
    m_pTemp.reset();
    QVERIFY(QDir::setCurrent(m_sEditorFolder));
}

void PyrelabWindowTest::everyControlCanBeReachedOnSmallScreens_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1366 x 768") << QSize(1366, 768);
    QTest::newRow("1280 x 720") << QSize(1280, 720);
}

void PyrelabWindowTest::everyControlCanBeReachedOnSmallScreens()
{
    QFETCH(QSize, screen);

    RecordingDlg dlg;
    // The window as it starts on such a screen (a panel of 32 pixels taken).
    const QRect available(QPoint(0, 0), screen - QSize(0, 32));
    dlg.setGeometry(CPyrelabDlg::StartGeometry(Designed(dlg), dlg.minimumSize(), available));
    ShowAndWait(dlg);
    QVERIFY(available.contains(dlg.geometry()));

    QScrollArea *pColumn = dlg.ParameterColumn();
    QWidget *pViewport = pColumn->viewport();
    const QList<QWidget *> controls = UserControls(dlg);
    QVERIFY(controls.size() > 3 * 42);
    for (QWidget *pControl : controls) {
        const QString sName = pControl->objectName();
        QVERIFY2(pControl->isVisibleTo(&dlg), qPrintable(sName));
        if (pViewport->isAncestorOf(pControl)) {
            // In the column: scrolled to, it shows whole.
            pColumn->ensureWidgetVisible(pControl, 0, 0);
            const QRect shown(pViewport->mapTo(&dlg, QPoint(0, 0)), pViewport->size());
            QVERIFY2(shown.contains(GeometryIn(dlg, *pControl)),
                     qPrintable(sName + QStringLiteral(" scrolled to is not whole")));
        }
        QVERIFY2(dlg.rect().contains(GeometryIn(dlg, *pControl)), qPrintable(sName + QStringLiteral(" is cut")));
    }
    // Nothing of the strip hides under the column or the preview.
    const QRect column = GeometryIn(dlg, *pColumn);
    const QRect preview = GeometryIn(dlg, *Control(dlg, 103));
    QVERIFY(!column.intersects(preview));
    for (QWidget *pControl : controls) {
        if (pViewport->isAncestorOf(pControl) || pControl == Control(dlg, 103))
            continue;
        QVERIFY2(!column.intersects(GeometryIn(dlg, *pControl)), qPrintable(pControl->objectName()));
        QVERIFY2(!preview.intersects(GeometryIn(dlg, *pControl)), qPrintable(pControl->objectName()));
    }
    // The column scrolls; the preview keeps a useful size.
    QVERIFY(pColumn->verticalScrollBar()->maximum() > 0);
    QVERIFY(preview.width() >= 300 && preview.height() >= 200);
}

void PyrelabWindowTest::theStartSizeFitsTheScreen_data()
{
    QTest::addColumn<QSize>("designed");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");

    // A window manager's frame (borders, title bar) is allowed for.
    QTest::newRow("room to spare: as designed")
        << QSize(1000, 900) << QSize(600, 400) << QRect(0, 0, 1920, 1080) << QSize(1000, 900);
    QTest::newRow("a short screen: as tall as it allows")
        << QSize(1000, 900) << QSize(600, 400) << QRect(0, 0, 1366, 736) << QSize(1000, 736 - 40);
    QTest::newRow("a narrow screen too")
        << QSize(1000, 900) << QSize(600, 400) << QRect(0, 0, 800, 600) << QSize(800 - 12, 600 - 40);
    QTest::newRow("never below the minimum")
        << QSize(1000, 900) << QSize(600, 400) << QRect(0, 0, 500, 300) << QSize(600, 400);
}

void PyrelabWindowTest::theStartSizeFitsTheScreen()
{
    QFETCH(QSize, designed);
    QFETCH(QSize, minimum);
    QFETCH(QRect, available);
    QFETCH(QSize, size);

    const QRect placed = CPyrelabDlg::StartGeometry(designed, minimum, available);
    QCOMPARE(placed.size(), size);
    // Its title bar on the screen, never above or left of it.
    QVERIFY(placed.left() >= available.left());
    QVERIFY(placed.top() >= available.top());
    if (size.width() + 12 <= available.width() && size.height() + 40 <= available.height())
        QVERIFY(available.contains(placed));
}

void PyrelabWindowTest::aLargerWindowGivesThePreviewTheRoom()
{
    RecordingDlg dlg;
    dlg.resize(Designed(dlg));
    ShowAndWait(dlg);
    QWidget *pPreview = Control(dlg, 103);
    QScrollArea *pColumn = dlg.ParameterColumn();
    auto *pQuit = Control<QPushButton>(dlg, 1);
    const QSize preview = pPreview->size();
    const int nColumn = pColumn->width();
    const QRect quit = GeometryIn(dlg, *pQuit);

    // Tall enough for the whole column: its scroll bar goes and the preview
    // takes that room too.
    const int nBar = pColumn->verticalScrollBar()->isVisible() ? pColumn->verticalScrollBar()->width() : 0;
    const QSize grown(200, pColumn->widget()->height() - pColumn->viewport()->height() + 40);
    dlg.resize(dlg.size() + grown);
    QTRY_COMPARE(pPreview->size(), preview + grown + QSize(nBar, 0));
    QCOMPARE(pColumn->width(), nColumn - nBar);
    QCOMPARE(pColumn->verticalScrollBar()->maximum(), 0);  // the whole column, no scrolling
    // The strip under the preview keeps its size and moves down with the bottom.
    QCOMPARE(GeometryIn(dlg, *pQuit), quit.translated(0, grown.height()));
    QVERIFY(pQuit->isDefault());

    // At its smallest the window still holds every control.
    dlg.resize(dlg.minimumSize());
    QTRY_COMPARE(dlg.size(), dlg.minimumSize());
    for (QWidget *pControl : UserControls(dlg)) {
        if (!pColumn->viewport()->isAncestorOf(pControl))
            QVERIFY2(dlg.rect().contains(GeometryIn(dlg, *pControl)), qPrintable(pControl->objectName()));
    }
    QVERIFY(pColumn->verticalScrollBar()->maximum() > 0);
    QVERIFY(pPreview->width() > 0 && pPreview->height() > 0);
}

void PyrelabWindowTest::theWindowsPlaceAndSizeAreRemembered()
{
    const QRect chosen(40, 50, 1100, 640);
    {
        RecordingDlg dlg;
        ShowAndWait(dlg);
        dlg.setGeometry(chosen);
        QTRY_COMPARE(dlg.geometry().size(), chosen.size());
        dlg.reject();  // unchanged: closes without a question
        QVERIFY(!dlg.isVisible());
    }
    QVERIFY(QSettings().contains(QLatin1String(PyrelabSettings::Geometry)));
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QCOMPARE(dlg.size(), chosen.size());
}

void PyrelabWindowTest::resetViewBringsBackTheStartCamera_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Home") << "key";
    QTest::newRow("the menu") << "menu";
}

void PyrelabWindowTest::resetViewBringsBackTheStartCamera()
{
    QFETCH(QString, how);

    RecordingDlg dlg;
    ShowAndWait(dlg);
    CPreviewWidget *pPreview = dlg.Preview();
    QTRY_VERIFY(pPreview->IsSceneReady());
    CGlView &view = dlg.GlView();
    WaitFrames(*pPreview);
    const QColor black(Qt::black);
    QVERIFY(PixelsOtherThan(*pPreview, black) > 0);  // the floor, the particles

    // Lost: the scene behind the camera (the wheel stops short of the
    // centre now, so the distance is set as a host may set it), and a turn
    // and a framing move it further.
    view.SetDistance(16.0f);
    view.SetRotX(-120.0);
    view.SetRotY(200.0);
    view.SetTarget(KvCVec3D(3.0f, 4.0f, 5.0f));
    QCOMPARE(view.Distance(), 16.0f);
    WaitFrames(*pPreview);
    QCOMPARE(PixelsOtherThan(*pPreview, black), 0);

    if (how == "key") {
        QTest::keyClick(&dlg, Qt::Key_Home);
    } else {
        QAction *pAction = MenuCommand(dlg, QStringLiteral("Reset view"));
        QVERIFY(pAction);
        QCOMPARE(pAction->shortcut(), QKeySequence(Qt::Key_Home));
        pAction->trigger();
    }
    QCOMPARE(view.Distance(), CGlView::StartDistance);
    QCOMPARE(view.RotX(), CGlView::StartRotX);
    QCOMPARE(view.RotY(), CGlView::StartRotY);
    QVERIFY(view.Target() == KvCVec3D(0.0f, 0.0f, 0.0f));
    WaitFrames(*pPreview);
    QVERIFY(PixelsOtherThan(*pPreview, black) > 0);
    // The view is no edit of the effect.
    QVERIFY(!dlg.IsModified());

    // The wheel goes on from there, one unit a notch, towards the user nearer.
    SendWheel(pPreview, QPoint(5, 5), -120);
    QCOMPARE(view.Distance(), CGlView::StartDistance + 1.0f);
    SendWheel(pPreview, QPoint(5, 5), 240);
    QCOMPARE(view.Distance(), CGlView::StartDistance - 1.0f);
}

void PyrelabWindowTest::frameEffectAimsAtTheParticles()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    CPreviewWidget *pPreview = dlg.Preview();
    QTRY_VERIFY(pPreview->IsSceneReady());
    CGlView &view = dlg.GlView();
    QTRY_VERIFY(dlg.System().GetParticles().size() > 20);
    // The particles frozen where they are, the camera turned away under the floor.
    QTest::keyClick(&dlg, Qt::Key_Space);
    QVERIFY(dlg.System().IsPaused());
    view.SetRotX(-80.0);
    view.SetTarget(KvCVec3D(40.0f, 0.0f, 0.0f));
    WaitFrames(*pPreview);
    const QColor black(Qt::black);
    QCOMPARE(PixelsOtherThan(*pPreview, black), 0);

    QAction *pAction = MenuCommand(dlg, QStringLiteral("Frame effect"));
    QVERIFY(pAction);
    QCOMPARE(pAction->shortcut(), QKeySequence(Qt::Key_F));
    QTest::keyClick(&dlg, Qt::Key_F);
    // The angles stay; the camera is aimed at the particles, near them.
    QCOMPARE(view.RotX(), -80.0f);
    QVERIFY(view.Target().x < 5.0f);
    QVERIFY(view.Distance() < 0.0f && view.Distance() > -20.0f);
    WaitFrames(*pPreview);
    QVERIFY(PixelsOtherThan(*pPreview, black) > 100);
    QVERIFY(!dlg.IsModified());
}

void PyrelabWindowTest::restartAndOneTickForward()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    CPreviewWidget *pPreview = dlg.Preview();
    QTRY_VERIFY(pPreview->IsSceneReady());
    const KvCSystemeParticule &system = dlg.System();
    QTRY_VERIFY(system.GetParticles().size() > 20);
    for (const char *pszCommand : {"Restart effect", "One tick forward"})
        QVERIFY2(MenuCommand(dlg, QLatin1String(pszCommand)), pszCommand);

    // R empties the effect (paused here, so that nothing is born after).
    QTest::keyClick(&dlg, Qt::Key_Space);
    QTest::keyClick(&dlg, Qt::Key_R);
    QVERIFY(system.GetParticles().empty());
    WaitFrames(*pPreview);
    QVERIFY(system.GetParticles().empty());  // paused: nothing is born

    // The period: one tick, the emission rate's particles born, then still.
    QTest::keyClick(&dlg, Qt::Key_Period);
    QCOMPARE(system.GetParticles().size(), std::size_t(10));
    std::vector<int> lives;
    for (const KvCParticule &p : system.GetParticles())
        lives.push_back(p.GetLife());
    WaitFrames(*pPreview);
    QCOMPARE(system.GetParticles().size(), std::size_t(10));
    QVERIFY(system.IsPaused());

    // The next tick ages them by one (those at their last tick go) and adds ten.
    QTest::keyClick(&dlg, Qt::Key_Period);
    std::vector<int> aged;
    for (int nLife : lives) {
        if (nLife > 1)
            aged.push_back(nLife - 1);
    }
    const auto &particles = system.GetParticles();
    QCOMPARE(particles.size(), aged.size() + 10);
    for (std::size_t i = 0; i < aged.size(); ++i)
        QCOMPARE(particles[i].GetLife(), aged[i]);

    // From a running effect, the period pauses it first.
    QTest::keyClick(&dlg, Qt::Key_Space);
    QVERIFY(!system.IsPaused());
    QTest::keyClick(&dlg, Qt::Key_Period);
    QVERIFY(system.IsPaused());
    QVERIFY(!dlg.IsModified());
}

void PyrelabWindowTest::theBackgroundColourIsDrawnAndRemembered()
{
    const QColor colour(40, 80, 120);
    {
        RecordingDlg dlg;
        ShowAndWait(dlg);
        CPreviewWidget *pPreview = dlg.Preview();
        QTRY_VERIFY(pPreview->IsSceneReady());
        // Under the floor, which is then not drawn: the frame is the background
        // and the particles.
        dlg.GlView().SetRotX(-45.0);
        QAction *pAction = MenuCommand(dlg, QStringLiteral("Background colour..."));
        QVERIFY(pAction);

        // Cancelled: nothing changes.
        pAction->trigger();
        QCOMPARE(dlg.m_nColourAsked, 1);
        QCOMPARE(dlg.GlView().Background()[0], 0.0f);
        QVERIFY(!QSettings().contains(QLatin1String(PyrelabSettings::Background)));

        dlg.m_ColourAnswer = colour;
        pAction->trigger();
        QCOMPARE(dlg.m_nColourAsked, 2);
        WaitFrames(*pPreview);
        const QImage frame = pPreview->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(frame.pixelColor(frame.width() - 2, frame.height() - 2).rgb(), colour.rgb());
        // And on the screen, where the window's own grey must not show through.
        const QRect preview = GeometryIn(dlg, *pPreview);
        const QImage shown = dlg.screen()->grabWindow(dlg.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.pixelColor(preview.right() - 2, preview.bottom() - 2).rgb(), colour.rgb());
        QCOMPARE(QSettings().value(QLatin1String(PyrelabSettings::Background)).toString(), colour.name());
        QVERIFY(!dlg.IsModified());
    }
    // The next run starts with it.
    RecordingDlg dlg;
    ShowAndWait(dlg);
    const float *pBackground = dlg.GlView().Background();
    QCOMPARE(QColor::fromRgbF(pBackground[0], pBackground[1], pBackground[2]).rgb(), colour.rgb());
}

void PyrelabWindowTest::theStatusLineSaysWhatIsMissing_data()
{
    QTest::addColumn<QString>("data");      // --data, made in the scratch folder
    QTest::addColumn<QString>("make");      // what is made there: "nothing", "folder", "textures", "all"
    QTest::addColumn<QString>("says");      // empty: no status line
    QTest::addColumn<bool>("textured");

    QTest::newRow("a folder that does not exist") << "nowhere" << "nothing" << "No texture folder" << false;
    QTest::newRow("a folder without Textures") << "bare" << "folder" << "holds no Textures folder" << false;
    QTest::newRow("Textures without the start texture") << "empty" << "textures"
                                                         << "The start texture \"twirl\" is not in" << false;
    QTest::newRow("everything there") << "full" << "all" << "" << true;
}

void PyrelabWindowTest::theStatusLineSaysWhatIsMissing()
{
    QFETCH(QString, data);
    QFETCH(QString, make);
    QFETCH(QString, says);
    QFETCH(bool, textured);

    const QString sData = Path(data);
    if (make != "nothing")
        QVERIFY(QDir().mkpath(sData));
    if (make == "textures" || make == "all")
        QVERIFY(QDir().mkpath(sData + "/Textures"));
    if (make == "all")
        QVERIFY(QFile::copy(KvTest::SourceDir() + "/Data/Textures/twirl.bmp", sData + "/Textures/twirl.bmp"));

    RecordingDlg dlg(nullptr, sData);
    ShowAndWait(dlg);
    CPreviewWidget *pPreview = dlg.Preview();
    QTRY_VERIFY(pPreview->IsSceneReady());
    QLabel *pStatus = dlg.StatusLine();
    if (says.isEmpty()) {
        QVERIFY(!pStatus->isVisible());
        QCOMPARE(dlg.DataFolder(), QDir::cleanPath(sData));
        QCOMPARE(dlg.TextureFolder(), QDir::cleanPath(sData + "/Textures"));
    } else {
        QVERIFY(pStatus->isVisible());
        QVERIFY2(pStatus->text().contains(says), qPrintable(pStatus->text()));
        QVERIFY2(pStatus->text().contains(QStringLiteral("plain squares")), qPrintable(pStatus->text()));
        if (make != "nothing")
            QVERIFY2(pStatus->text().contains(QDir::cleanPath(sData)), qPrintable(pStatus->text()));
        // Whole, under everything else.
        QVERIFY(dlg.rect().contains(GeometryIn(dlg, *pStatus)));
        QVERIFY(!GeometryIn(dlg, *pStatus).intersects(GeometryIn(dlg, *Control(dlg, 1))));
        QVERIFY(!GeometryIn(dlg, *pStatus).intersects(GeometryIn(dlg, *Control(dlg, 103))));
    }
    QCOMPARE(dlg.GlView().m_nTexture != 0, textured);
    QVERIFY2(dlg.m_Messages.isEmpty(), qPrintable(dlg.m_Messages.join('\n')));
    // Everything else works: a texture can still be chosen.
    dlg.m_sOpenAnswer = KvTest::SourceDir() + "/Data/Textures/glow.bmp";
    QTest::mouseClick(Control(dlg, 1043), Qt::LeftButton);
    QVERIFY(dlg.GlView().m_nTexture != 0);
}

void PyrelabWindowTest::aSlowPreviewDrawsAtHalfResolutionAndSaysSo()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    CPreviewWidget *pPreview = dlg.Preview();
    QTRY_VERIFY(pPreview->IsSceneReady());
    QTRY_VERIFY(dlg.System().GetParticleCount() > 20);
    QTest::keyClick(&dlg, Qt::Key_Space);  // paused: the same particles in every frame
    QVERIFY(dlg.System().IsPaused());

    pPreview->ForceScale(1);
    WaitFrames(*pPreview);
    QVERIFY(!pPreview->IsReducedResolution());
    QVERIFY(dlg.GlView().m_strOverlayNote.empty());
    const QImage full = pPreview->grabFramebuffer().convertToFormat(QImage::Format_RGB32);

    // As when frames take too long: half the pixels each way, scaled up to
    // the whole preview, and the overlay says so.
    pPreview->ForceScale(2);
    WaitFrames(*pPreview);
    QVERIFY(pPreview->IsReducedResolution());
    QCOMPARE(QString::fromStdString(dlg.GlView().m_strOverlayNote), QStringLiteral("reduced resolution 1/2"));
    const QImage half = pPreview->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(half.size(), full.size());
    QVERIFY(half != full);
    // The same scene: the floor and the effect where they were, a little
    // softer. Compared away from the overlay's corner.
    int nDiffering = 0;
    int nLit = 0;
    for (int y = full.height() / 4; y < full.height(); y += 3) {
        for (int x = 0; x < full.width(); x += 3) {
            const QColor a = full.pixelColor(x, y);
            const QColor b = half.pixelColor(x, y);
            nLit += a.red() > 10;
            nDiffering += qAbs(a.red() - b.red()) > 60 || qAbs(a.green() - b.green()) > 60;
        }
    }
    QVERIFY(nLit > 100);
    QVERIFY2(nDiffering * 10 < nLit, qPrintable(QStringLiteral("%1 of %2").arg(nDiffering).arg(nLit)));
    // The camera and the view's own size are as before.
    pPreview->ForceScale(0);
}

void PyrelabWindowTest::dataIsFoundFromAnotherFolder()
{
    // Started where ../Data leads nowhere, the editor finds the Data folder
    // from its own place (here the build tree's top).
    QVERIFY(QDir::setCurrent(m_pTemp->path()));
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QTRY_VERIFY(dlg.Preview()->IsSceneReady());
    QCOMPARE(QFileInfo(dlg.DataFolder()), QFileInfo(KvTest::SourceDir() + "/Data"));
    QVERIFY(!dlg.StatusLine()->isVisible());
    QVERIFY(dlg.GlView().m_nTexture != 0);
    QCOMPARE(QFileInfo(dlg.Files().DefaultEffectFolder()), QFileInfo(KvTest::SourceDir() + "/Data/ParticuleSystem"));
}


void PyrelabWindowTest::theReadmesFirstEffectStepByStep()
{
    // The README's "A first effect", done as a user does it, by the labels
    // the README names. With KORVANE_README_SHOTS=DIR the window is
    // pictured after each step (step-1.png, ...) to check the pictures.
    const QString sShots = qEnvironmentVariable("KORVANE_README_SHOTS");
    RecordingDlg dlg;
    dlg.resize(1100, 760);
    ShowAndWait(dlg);
    CPreviewWidget *pPreview = dlg.Preview();
    QTRY_VERIFY(pPreview->IsSceneReady());
    KvCSystemeParticule &system = dlg.System();
    int nStep = 0;
    const auto shoot = [&] {
        ++nStep;
        QTest::qWait(1500);  // the effect settles as a user would watch it
        if (!sShots.isEmpty())
            QVERIFY(dlg.grab().save(QStringLiteral("%1/step-%2.png").arg(sShots).arg(nStep)));
    };
    // The row whose label reads sLabel in the group captioned sGroup.
    const auto row = [&dlg](const char *pszGroup, const char *pszLabel) -> CValueEdit * {
        for (const CPyrelabRow &r : PyrelabRows) {
            if (QLatin1String(r.Facts().pszGroup) == QLatin1String(pszGroup) &&
                QLatin1String(r.Facts().pszLabel) == QLatin1String(pszLabel))
                return dlg.Edit(r.nEditId);
        }
        return nullptr;
    };
    const auto type = [&](const char *pszGroup, const char *pszLabel, const QString &sValue) {
        CValueEdit *pEdit = row(pszGroup, pszLabel);
        QVERIFY2(pEdit != nullptr, pszLabel);
        pEdit->setFocus();
        pEdit->selectAll();
        QTest::keyClicks(pEdit, sValue);
        QTest::keyClick(pEdit, Qt::Key_Return);
    };

    // 1. The start effect.
    shoot();
    QVERIFY(system.GetParticleCount() > 0);
    // 2. "Show emitter": the yellow cross of the point emitter.
    QTest::mouseClick(Control<QCheckBox>(dlg, CPyrelabDlg::IDC_SHOW_EMITTER), Qt::LeftButton);
    QVERIFY(dlg.GlView().m_bShowEmitter);
    shoot();
    // 3. "Emitter type :" "Emitter circle".
    auto *pEmitter = Control<QComboBox>(dlg, 1013);
    pEmitter->setCurrentIndex(pEmitter->findText(QStringLiteral("Emitter circle")));
    QCOMPARE(system.GetTypeEmmeteur(), 5);
    shoot();
    // 4. Slower and longer lives, more at once.
    type("Velocity", "Max Y :", QStringLiteral("0.1"));
    type("Life,Size,Growth ", "Max L :", QStringLiteral("60"));
    type("Life,Size,Growth ", "Min L :", QStringLiteral("30"));
    type("Emitter", "Max particles :", QStringLiteral("600"));
    QCOMPARE(system.GetMaxLifeSpan(), 60);
    QCOMPARE(system.GetMaxParticule(), 600);
    shoot();
    QVERIFY(system.GetParticleCount() > 100);
    // 5. Orange, with the colour button of "Color and Transparency".
    dlg.m_ColourAnswer = QColor(255, 150, 0);
    auto *pBirth = dlg.findChild<QToolButton *>(QStringLiteral("colour:birth colour"));
    QTest::mouseClick(pBirth, Qt::LeftButton, {}, QPoint(4, pBirth->height() / 2));
    QCOMPARE(system.GetMinColorG(), 150);
    shoot();
    // 6. "Over life": fade out and turn red.
    type("Over life", "Max T :", QStringLiteral("0"));
    type("Over life", "Min T :", QStringLiteral("0"));
    dlg.m_ColourAnswer = QColor(200, 20, 0);
    auto *pEnd = dlg.findChild<QToolButton *>(QStringLiteral("colour:end colour"));
    QTest::mouseClick(pEnd, Qt::LeftButton, {}, QPoint(4, pEnd->height() / 2));
    QCOMPARE(system.GetMaxEndBlending(), 0);
    QCOMPARE(system.GetMaxEndColorG(), 20);
    shoot();
    // 7. Growth: the flames swell as they rise.
    type("Life,Size,Growth ", "Max G :", QStringLiteral("200"));
    type("Life,Size,Growth ", "Min G :", QStringLiteral("150"));
    QCOMPARE(system.GetMinGrowth(), 150.0f);
    shoot();
    // 8. Ctrl+S: saved where the user keeps files.
    dlg.m_sSaveAnswer = m_pTemp->filePath(QStringLiteral("ring.part"));
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFileInfo::exists(dlg.m_sSaveAnswer));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Pyrelab - ring.part[*]"));
}

QTEST_MAIN(PyrelabWindowTest)
#include "pyrelabdlg_window_test.moc"
