// CExportDlg: "Export..." of the editor. Writes the effect being edited as a
// PNG frame, a sprite sheet or an animated GIF, drawn by the renderer's own
// job (pyrelab-render's code, off screen), with a progress bar and Cancel.
#pragma once

#include <QDialog>
#include <QStringList>
#include <QString>

#include <atomic>
#include <functional>

#include "renderoptions.h"

class KvCEffect;
class KvCSystemeParticule;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

class CExportDlg : public QDialog {
    Q_OBJECT

public:
    enum Kind { PngFrame = 0, SpriteSheet = 1, Gif = 2 };

    // `effect` is drawn as it stands, every shown emitter of it (not saved first;
    // paused while the export runs); `sEffectPath` (may be
    // empty) and `sDataFolder` say where its textures are looked for, and
    // `textureFiles`, one per emitter where not empty, are the pictures the
    // preview shows.
    CExportDlg(KvCEffect &effect, const QString &sEffectPath, const QString &sDataFolder,
               const QStringList &textureFiles, QWidget *pParent = nullptr);
    // One particle system alone, `sTextureFile` (when not empty) its picture.
    CExportDlg(KvCSystemeParticule &system, const QString &sEffectPath, const QString &sDataFolder,
               const QString &sTextureFile, QWidget *pParent = nullptr);

    // Asks where to write (empty: cancelled); the editor answers through its
    // own file dialog, tests directly.
    std::function<QString(const QString &sSuggested, Kind kind)> m_AskFileName;

    // The options the controls make, with the output file `sPath`.
    Korvane::RenderOptions Options(const QString &sPath) const;
    // Runs the export to `sPath`; true when the file was written. Said in
    // the dialog's message line either way.
    bool Export(const QString &sPath);
    bool IsRunning() const { return m_bRunning; }
    QString Message() const;

    QComboBox *m_pKind;
    QSpinBox *m_pWidth;
    QSpinBox *m_pHeight;
    QSpinBox *m_pTicks;
    QSpinBox *m_pColumns;
    QSpinBox *m_pRows;
    QSpinBox *m_pEvery;
    QSpinBox *m_pFrames;
    QSpinBox *m_pFps;
    QComboBox *m_pBackground;
    QCheckBox *m_pFloor;
    QCheckBox *m_pFixedSeed;
    QSpinBox *m_pSeed;
    QProgressBar *m_pProgress;
    QPushButton *m_pExport;
    QPushButton *m_pCancel;
    QLabel *m_pMessage;

    // The colour "Preview background" stands for.
    std::uint8_t m_PreviewBackground[3] = {0, 0, 0};
    // Camera and grid as the preview shows them.
    float m_fDistance = -10.0f;
    float m_fRotX = 45.0f;
    float m_fRotY = 45.0f;
    bool m_bGrid = false;

protected:
    void reject() override;

private:
    // Exactly one of pEffect and pSystem.
    CExportDlg(KvCEffect *pEffect, KvCSystemeParticule *pSystem, const QString &sEffectPath,
               const QString &sDataFolder, const QStringList &textureFiles, QWidget *pParent);
    void OnExport();
    void UpdateControls();

    // What is exported: the effect, or the one system.
    KvCEffect *m_pEffect = nullptr;
    KvCSystemeParticule *m_pSystem = nullptr;
    QString m_sEffectPath;
    QString m_sDataFolder;
    QStringList m_TextureFiles;
    bool m_bRunning = false;
    std::atomic<bool> m_bCancelled{false};
};
