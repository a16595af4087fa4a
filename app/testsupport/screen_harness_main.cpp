// lc_screen_harness: the station's screens rendered offscreen on the
// demonstration shop, one scene or all of them, for review and goldens.
//   --list                          the registered scenes
//   --scene <name> --out <png>      one scene to a picture
//   --scene <name> --golden         one scene compared with its golden
//   --all --out-dir <dir>           every scene, <dir>/<scene>.png
#include "app/testsupport/station_scenes.h"
#include "shell/testsupport/screen_harness.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>

namespace {

// Exit status 2 marks a command line that can't be run; a failed render, write or golden
// comparison ends with 1.
int usage()
{
    std::fprintf(stderr, "usage: lc_screen_harness --list | --scene <name> (--out <png> | --golden) | "
                         "--all --out-dir <dir>\n");
    return 2;
}

// Looks at the first occurrence of the key only. A key that is absent or comes last gives an empty
// string, which main treats as an option not given.
QString valueAfter(const QStringList& args, const QString& key)
{
    const qsizetype i = args.indexOf(key);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

bool save(const QImage& shot, const QString& path)
{
    // QImage::save does not create folders, so the path's folder has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (shot.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "lc_screen_harness: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin while it is constructed, so this has to come before
    // it. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    RegisterStationScenes();
    if (args == QStringList{QStringLiteral("--list")}) {
        for (const TScreenScene& s : ScreenScenes())
            std::printf("%s\n", qPrintable(s.name));
        return 0;
    }
    const QString scene = valueAfter(args, QStringLiteral("--scene"));
    const QString out = valueAfter(args, QStringLiteral("--out"));
    const QString outDir = valueAfter(args, QStringLiteral("--out-dir"));
    const bool all = args.contains(QStringLiteral("--all"));
    const bool golden = args.contains(QStringLiteral("--golden"));
    // With --all only --out-dir is required. Otherwise a scene is needed with exactly one of --out
    // and --golden: with neither, both sides of the == are true, and with both, both are false, so
    // either way usage is shown.
    if (all ? outDir.isEmpty() : scene.isEmpty() || (out.isEmpty() == !golden))
        return usage();
    try {
        TScreenHarness harness;
        if (!all && golden) {
            const TGoldenCheck check = harness.CheckGolden(scene, QDir::temp().filePath(QStringLiteral("lc-harness")));
            std::printf("%s: %s\n", qPrintable(scene), qPrintable(check.Message));
            return check.Matched ? 0 : 1;
        }
        if (!all)
            return save(harness.Render(scene), out) ? 0 : 1;
        // A design's scenes one after the other: one window for each.
        std::vector<TScreenScene> scenes = ScreenScenes();
        // Stable, so scenes of one design keep their registration order.
        std::stable_sort(scenes.begin(), scenes.end(),
                         [](const TScreenScene& a, const TScreenScene& b) { return a.design < b.design; });
        int failed = 0;
        for (const TScreenScene& s : scenes) {
            // Caught for each scene, so one that can't be shown is counted and the rest are still
            // rendered. Any other exception ends the whole run in the outer handler.
            try {
                if (!save(harness.Render(s.name), QDir(outDir).filePath(s.name + QStringLiteral(".png"))))
                    ++failed;
            } catch (const EScreenHarness& e) {
                std::fprintf(stderr, "lc_screen_harness: %s\n", e.what());
                ++failed;
            }
        }
        std::printf("lc_screen_harness: %lld scenes, %d failed\n", qlonglong(scenes.size()), failed);
        return failed ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lc_screen_harness: %s\n", e.what());
        return 1;
    }
}
