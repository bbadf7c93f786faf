// The editor's emitter list in a real window under Xvfb: add, duplicate,
// rename, hide, solo, move and delete, each one undo step; the rows edit the
// selected emitter only; save writes every emitter and reopening brings them
// back; what is shown is no part of the file.
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "cemitterlist.h"
#include "cexportdlg.h"
#include "cglview.h"
#include "cpreviewwidget.h"
#include "pngwriter.h"
#include "dialogtest.h"
#include "object/kvceffect.h"
#include "object/kvparticulefile.h"
#include "pyrelabemitters.h"
#include "pyrelabtextures.h"
#include "pyrelabfiles.h"
#include "recordingdlg.h"

using KvTest::ClickArrow;
using KvTest::ReadAll;
using KvTest::RecordingDlg;
using KvTest::ShowAndWait;

namespace {

const KvCEffect &Effect(CPyrelabDlg &dlg) { return dlg.GlView().m_Effect; }

QStringList Names(CPyrelabDlg &dlg)
{
    QStringList names;
    for (const KvEffectEmitter &emitter : Effect(dlg).GetEmitters())
        names << QString::fromStdString(emitter.Name);
    return names;
}

QStringList ListTexts(CPyrelabDlg &dlg)
{
    QStringList texts;
    QListWidget *pList = dlg.Emitters().EmitterList()->List();
    for (int i = 0; i < pList->count(); ++i)
        texts << pList->item(i)->text();
    return texts;
}

void Press(CPyrelabDlg &dlg, const char *pszButton)
{
    QToolButton *pButton = dlg.Emitters().EmitterList()->Button(QLatin1String(pszButton));
    QVERIFY(pButton);
    QVERIFY(pButton->isEnabled());
    QTest::mouseClick(pButton, Qt::LeftButton);
}

}  // namespace

class PyrelabEmittersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void addDuplicateHideUndoSaveReopen();
    void theRowsEditTheSelectedEmitterOnly();
    void renameSoloMoveAndDeleteAreUndoSteps();
    void exportDrawsEveryShownEmitterWithItsPicture();
    void saveOffersToCopyThePictureOfAnyEmitter();

private:
    QTemporaryDir m_settings;
    std::unique_ptr<QTemporaryDir> m_pTemp;
};

void PyrelabEmittersTest::initTestCase()
{
    QVERIFY(QDir::setCurrent(KvTest::SourceDir() + QStringLiteral("/pyrelab")));
    QVERIFY(m_settings.isValid());
    KvTest::UseScratchSettings(m_settings.path());
}

void PyrelabEmittersTest::init()
{
    m_pTemp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pTemp->isValid());
    KvTest::ClearSettings();
}

void PyrelabEmittersTest::addDuplicateHideUndoSaveReopen()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QVERIFY(dlg.Emitters().EmitterList()->isVisible());
    QCOMPARE(ListTexts(dlg), QStringList{QStringLiteral("Emitter 1")});
    QVERIFY(!dlg.IsModified());

    // Add: a new emitter after the selected one, selected, with the start texture.
    Press(dlg, "Add");
    QCOMPARE(Effect(dlg).GetEmitterCount(), 2u);
    QCOMPARE(dlg.GlView().SelectedEmitter(), 1u);
    QCOMPARE(ListTexts(dlg), (QStringList{QStringLiteral("Emitter 1"), QStringLiteral("Emitter 2")}));
    QCOMPARE(dlg.Emitters().EmitterList()->Current(), 1);
    QVERIFY(dlg.IsModified());
    QVERIFY(dlg.CanUndo());
    QCOMPARE(dlg.Textures().TexturePath(),
             QString::fromStdString(CGlView::StartTextureFile(dlg.TextureFolder().toStdString())));
    QVERIFY(dlg.GlView().m_nTexture != 0);

    // A changed value, then a duplicate of that emitter: the same values.
    ClickArrow(dlg, 1103, QLatin1Char('-'));
    QCOMPARE(Effect(dlg).GetSystem(1).GetMaxColorR(), 254);
    QCOMPARE(Effect(dlg).GetSystem(0).GetMaxColorR(), 255);
    Press(dlg, "Duplicate");
    QCOMPARE(Names(dlg), (QStringList{QString(), QStringLiteral("Emitter 2"), QStringLiteral("Emitter 2 copy")}));
    QCOMPARE(dlg.GlView().SelectedEmitter(), 2u);
    QVERIFY(CaptureParticuleSystem(Effect(dlg).GetSystem(2)) == CaptureParticuleSystem(Effect(dlg).GetSystem(1)));
    QVERIFY(dlg.GlView().m_nTexture != 0);
    QVERIFY(dlg.GlView().m_Effect.GetSystem(1).TextureId != dlg.GlView().m_Effect.GetSystem(2).TextureId);

    // Hide the first: one undo step; the preview goes on ticking it.
    dlg.Emitters().EmitterList()->List()->item(0)->setCheckState(Qt::Unchecked);
    QVERIFY(!Effect(dlg).GetEmitter(0).Visible);
    QTRY_VERIFY(Effect(dlg).GetSystem(0).GetParticleCount() > 0);
    dlg.Undo();
    QVERIFY(Effect(dlg).GetEmitter(0).Visible);
    QCOMPARE(dlg.Emitters().EmitterList()->List()->item(0)->checkState(), Qt::Checked);
    dlg.Undo();
    QCOMPARE(Effect(dlg).GetEmitterCount(), 2u);
    QCOMPARE(ListTexts(dlg), (QStringList{QStringLiteral("Emitter 1"), QStringLiteral("Emitter 2")}));
    dlg.Redo();
    QCOMPARE(Effect(dlg).GetEmitterCount(), 3u);
    QCOMPARE(Effect(dlg).GetSystem(2).GetMaxColorR(), 254);
    QVERIFY(dlg.GlView().TexturePathOf(2) == dlg.GlView().TexturePathOf(1) ||
            dlg.GlView().SelectedEmitter() == 2u);

    // Save writes every emitter, the first at the top level.
    const QString sFile = m_pTemp->filePath(QStringLiteral("layers.part"));
    QVERIFY(dlg.Files().SaveTo(sFile));
    const QByteArray saved = ReadAll(sFile);
    QCOMPARE(saved, QByteArray::fromStdString(FormatParticuleEffect(Effect(dlg))));
    QCOMPARE(saved.count("<Emitter>\n"), 2);
    QVERIFY(saved.contains("<Emitter>\n<Name>Emitter 2 copy<#Name>\n"));
    QVERIFY(!dlg.IsModified());
    // What is shown is no part of the file: hiding is an undo step, no change.
    dlg.Emitters().EmitterList()->List()->item(1)->setCheckState(Qt::Unchecked);
    QVERIFY(!dlg.IsModified());
    QVERIFY(dlg.CanUndo());

    // Reopened in a new window: the same emitters, all shown, byte for byte.
    RecordingDlg again;
    ShowAndWait(again);
    QVERIFY(again.Files().LoadFrom(sFile));
    QCOMPARE(Names(again), Names(dlg));
    QCOMPARE(ListTexts(again), (QStringList{QStringLiteral("Emitter 1"), QStringLiteral("Emitter 2"),
                                            QStringLiteral("Emitter 2 copy")}));
    for (std::size_t i = 0; i < 3; ++i) {
        QVERIFY(Effect(again).GetEmitter(i).Visible);
        QVERIFY(CaptureParticuleSystem(Effect(again).GetSystem(i)) == CaptureParticuleSystem(Effect(dlg).GetSystem(i)));
    }
    QCOMPARE(QByteArray::fromStdString(FormatParticuleEffect(Effect(again))), saved);
    QVERIFY(!again.IsModified());
    QVERIFY2(again.m_Messages.isEmpty(), qPrintable(again.m_Messages.join('\n')));
    // Every emitter got its texture in the preview.
    QTRY_VERIFY(Effect(again).GetSystem(0).TextureId > 0);
    QVERIFY(Effect(again).GetSystem(1).TextureId > 0);
    QVERIFY(Effect(again).GetSystem(2).TextureId > 0);

    // Loading a one-emitter file brings the list back to one emitter.
    QVERIFY(again.Files().LoadFrom(KvTest::Sample("fire.part")));
    QCOMPARE(ListTexts(again), QStringList{QStringLiteral("Emitter 1")});
    QCOMPARE(QByteArray::fromStdString(FormatParticuleEffect(Effect(again))), ReadAll(KvTest::Sample("fire.part")));
}

void PyrelabEmittersTest::theRowsEditTheSelectedEmitterOnly()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    Press(dlg, "Add");
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    QCOMPARE(Effect(dlg).GetSystem(1).GetMaxLifeSpan(), 11);
    QCOMPARE(Effect(dlg).GetSystem(0).GetMaxLifeSpan(), 10);
    // Choosing the first shows its values in the rows; the outline follows.
    dlg.Emitters().EmitterList()->List()->setCurrentRow(0);
    QCOMPARE(dlg.GlView().SelectedEmitter(), 0u);
    QCOMPARE(&dlg.System(), &Effect(dlg).GetSystem(0));
    QCOMPARE(dlg.Edit(1012)->text(), QStringLiteral("10"));
    dlg.Emitters().EmitterList()->List()->setCurrentRow(1);
    QCOMPARE(dlg.Edit(1012)->text(), QStringLiteral("11"));
    // Choosing is no edit.
    const bool bCouldUndo = dlg.CanUndo();
    dlg.Emitters().EmitterList()->List()->setCurrentRow(0);
    dlg.Undo();
    QCOMPARE(Effect(dlg).GetSystem(1).GetMaxLifeSpan(), 10);
    QVERIFY(bCouldUndo);
}

void PyrelabEmittersTest::renameSoloMoveAndDeleteAreUndoSteps()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    Press(dlg, "Add");
    Press(dlg, "Add");
    QCOMPARE(Effect(dlg).GetEmitterCount(), 3u);

    // Rename in place; what a file cannot hold is left out.
    dlg.Emitters().EmitterList()->List()->item(0)->setText(QStringLiteral(" <flames> "));
    QCOMPARE(Names(dlg).at(0), QStringLiteral("flames"));
    QCOMPARE(ListTexts(dlg).at(0), QStringLiteral("flames"));

    // Solo: the one alone; again: every one.
    dlg.Emitters().EmitterList()->List()->setCurrentRow(1);
    Press(dlg, "Solo");
    QVERIFY(!Effect(dlg).GetEmitter(0).Visible);
    QVERIFY(Effect(dlg).GetEmitter(1).Visible);
    QVERIFY(!Effect(dlg).GetEmitter(2).Visible);
    Press(dlg, "Solo");
    for (std::size_t i = 0; i < 3; ++i)
        QVERIFY(Effect(dlg).GetEmitter(i).Visible);

    // Up: drawn earlier, still selected.
    Press(dlg, "Up");
    QCOMPARE(Names(dlg), (QStringList{QStringLiteral("Emitter 2"), QStringLiteral("flames"), QStringLiteral("Emitter 3")}));
    QCOMPARE(dlg.GlView().SelectedEmitter(), 0u);
    QVERIFY(!dlg.Emitters().EmitterList()->Button(QStringLiteral("Up"))->isEnabled());
    Press(dlg, "Down");
    Press(dlg, "Down");
    QCOMPARE(Names(dlg), (QStringList{QStringLiteral("flames"), QStringLiteral("Emitter 3"), QStringLiteral("Emitter 2")}));
    QCOMPARE(dlg.GlView().SelectedEmitter(), 2u);

    // Delete: the one before takes the selection; the last one stays.
    Press(dlg, "Delete");
    QCOMPARE(Names(dlg), (QStringList{QStringLiteral("flames"), QStringLiteral("Emitter 3")}));
    QCOMPARE(dlg.GlView().SelectedEmitter(), 1u);
    dlg.Undo();
    QCOMPARE(Names(dlg), (QStringList{QStringLiteral("flames"), QStringLiteral("Emitter 3"), QStringLiteral("Emitter 2")}));
    Press(dlg, "Delete");
    Press(dlg, "Delete");
    QCOMPARE(Effect(dlg).GetEmitterCount(), 1u);
    QVERIFY(!dlg.Emitters().EmitterList()->Button(QStringLiteral("Delete"))->isEnabled());

    // Each step undone in turn, back to the window's start.
    int nSteps = 0;
    while (dlg.CanUndo() && nSteps < 50) {
        dlg.Undo();
        ++nSteps;
    }
    QCOMPARE(ListTexts(dlg), QStringList{QStringLiteral("Emitter 1")});
    QVERIFY(!dlg.IsModified());
    QVERIFY2(dlg.m_Messages.isEmpty(), qPrintable(dlg.m_Messages.join('\n')));
}

void PyrelabEmittersTest::exportDrawsEveryShownEmitterWithItsPicture()
{
    // The campfire: four emitters, each with its own picture.
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QTRY_VERIFY(dlg.Preview()->IsSceneReady());
    QVERIFY(dlg.Files().LoadFrom(KvTest::Sample("campfire.part")));
    QCOMPARE(Effect(dlg).GetEmitterCount(), 4u);
    QVERIFY2(dlg.m_Messages.isEmpty(), qPrintable(dlg.m_Messages.join('\n')));

    const auto exportPicture = [&](const QString &sName) {
        QStringList textures;
        for (std::size_t i = 0; i < Effect(dlg).GetEmitterCount(); ++i)
            textures << QString::fromStdString(dlg.GlView().TexturePathOf(i));
        CExportDlg exportDlg(dlg.GlView().m_Effect, QString(), dlg.DataFolder(), textures, &dlg);
        exportDlg.m_pWidth->setValue(64);
        exportDlg.m_pHeight->setValue(64);
        exportDlg.m_pTicks->setValue(60);
        exportDlg.m_pFixedSeed->setChecked(true);
        const Korvane::RenderOptions options = exportDlg.Options(m_pTemp->filePath(sName));
        [&] { QCOMPARE(options.emitterTextureFiles.size(), 4u); }();
        [&] { QVERIFY2(exportDlg.Export(m_pTemp->filePath(sName)), qPrintable(exportDlg.Message())); }();
        Korvane::RgbImage image;
        std::string error;
        [&] { QVERIFY(Korvane::ReadPng(QFile::encodeName(m_pTemp->filePath(sName)).toStdString(), image, &error)); }();
        return image;
    };
    const Korvane::RgbImage whole = exportPicture(QStringLiteral("whole.png"));
    // The flames alone, as the preview shows them: another picture.
    dlg.Emitters().EmitterList()->List()->setCurrentRow(0);
    Press(dlg, "Solo");
    const Korvane::RgbImage flames = exportPicture(QStringLiteral("flames.png"));
    QCOMPARE(whole.width, 64);
    QVERIFY(whole.rgb != flames.rgb);
}

void PyrelabEmittersTest::saveOffersToCopyThePictureOfAnyEmitter()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    Press(dlg, "Add");
    // The second emitter shows a picture from elsewhere.
    const QString sPicture = m_pTemp->filePath(QStringLiteral("elsewhere/mine.png"));
    QVERIFY(QDir().mkpath(QFileInfo(sPicture).absolutePath()));
    QVERIFY(QFile::copy(KvTest::SourceDir() + QStringLiteral("/Data/Textures/spark.png"), sPicture));
    dlg.m_sOpenAnswer = sPicture;
    dlg.OnChangeTexture();
    QCOMPARE(dlg.Textures().TexturePath(), sPicture);
    dlg.Emitters().EmitterList()->List()->setCurrentRow(0);

    dlg.m_CopyChoice = CPyrelabDlg::CopyChoice::Copy;
    QVERIFY(QDir().mkpath(m_pTemp->filePath(QStringLiteral("effects"))));
    QVERIFY(dlg.Files().SaveTo(m_pTemp->filePath(QStringLiteral("effects/camp.part"))));
    // Asked once, for that picture only (the first emitter's is the editor's own).
    QCOMPARE(dlg.m_CopyAsked.size(), 1);
    QVERIFY(dlg.m_CopyAsked[0].startsWith(sPicture + QLatin1Char('|')));
    QVERIFY(QFileInfo::exists(m_pTemp->filePath(QStringLiteral("Textures/mine.png"))));
    // The rows show what they showed.
    QCOMPARE(dlg.GlView().SelectedEmitter(), 0u);
    QCOMPARE(dlg.Emitters().EmitterList()->Current(), 0);
    QVERIFY(!dlg.IsModified());
}

QTEST_MAIN(PyrelabEmittersTest)
#include "pyrelabdlg_emitters_test.moc"
