// Thumbnails of a camera folder: the file picture's loader (stored Exif
// thumbnail, else libjpeg-turbo's scaled DCT) against a full Qt decode and
// scale of the same files; and a 24-megapixel JPEG decoded at one eighth
// against the full decode. The generated folder holds 200 copies of one
// 4000x3000 JPEG with a 160x120 Exif thumbnail, enough for the first screen
// of 40 and quick to build.
#include "bench_peak_memory.h"
#include "bench_ratio.h"

#include "platform/graphics/bitmap.h"
#include "sources/decoding/bitmap_codecs.h"
#include "sources/disk/order_image_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>

namespace {

constexpr int kFolderFiles = 200;
constexpr int kFirstScreen = 40;

QImage CameraLike(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(30, 90, 160));
    g.setColorAt(0.5, QColor(220, 180, 90));
    g.setColorAt(1, QColor(40, 120, 40));
    p.fillRect(img.rect(), g);
    for (int i = 0; i < 400; ++i)
        p.fillRect((i * 7919) % w, (i * 104729) % h, 60, 40, QColor::fromHsv((i * 37) % 360, 200, 200));
    return img;
}

void AddThumbnail(const QString& path, const QImage& full)
{
    QByteArray t;
    QBuffer buf(&t);
    buf.open(QIODevice::WriteOnly);
    full.scaled(160, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(&buf, "JPG", 80);
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Bench";
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(t.constData()), long(t.size()));
    image->setExifData(exif);
    image->writeMetadata();
}

struct TFixture
{
    QTemporaryDir dir;
    QStringList folder;
    QString big;

    TFixture()
    {
        const QImage camera = CameraLike(4000, 3000);
        const QString first = dir.filePath(QStringLiteral("IMG_0000.JPG"));
        camera.save(first, "JPG", 88);
        AddThumbnail(first, camera);
        folder << first;
        for (int i = 1; i < kFolderFiles; ++i) {
            const QString p = dir.filePath(QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
            QFile::copy(first, p);
            folder << p;
        }
        big = dir.filePath(QStringLiteral("big24mp.jpg"));
        CameraLike(6000, 4000).save(big, "JPG", 88);
    }
};

TFixture& Fixture()
{
    static TFixture f;
    return f;
}

QStringList FirstScreen()
{
    QDir d(Fixture().dir.path());
    QStringList names = d.entryList({QStringLiteral("IMG_*.JPG")}, QDir::Files, QDir::Name);
    QStringList paths;
    for (int i = 0; i < kFirstScreen && i < names.size(); ++i)
        paths << d.filePath(names[i]);
    return paths;
}

void OurLoader(benchmark::State& state, int side)
{
    const QStringList files = FirstScreen();
    for (auto _ : state) {
        for (const QString& f : files) {
            TOrderImageFile img(QStringLiteral("root:\\") + f, f);
            TBitmapSurface s;
            img.LoadBitmap(s, side, side, obm_sizeMax);
            benchmark::DoNotOptimize(s.Width());
        }
    }
}

// 160: the stored 160x120 thumbnail fits the request and is taken as it is.
void BM_FirstScreenLoader160(benchmark::State& state) { OurLoader(state, 160); }
// 199: the stored thumbnail is too small on both sides, so the DCT scaler runs.
void BM_FirstScreenLoader199(benchmark::State& state) { OurLoader(state, 199); }

void BM_FirstScreenQtFullDecode(benchmark::State& state)
{
    const QStringList files = FirstScreen();
    for (auto _ : state) {
        for (const QString& f : files) {
            QImageReader r(f);
            const QImage img = r.read().scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            benchmark::DoNotOptimize(img.width());
        }
    }
}

void DctScaled()
{
    QImage out;
    TBitmapCodecManager::LoadThumbnailFromFile(Fixture().big, 750, 500, false, out);
    benchmark::DoNotOptimize(out.width());
}

void FullDecode()
{
    QImage out;
    TBitmapCodecManager::LoadFromFile(Fixture().big, out);
    benchmark::DoNotOptimize(out.width());
}

void BM_24MpDctScaled(benchmark::State& state)
{
    for (auto _ : state)
        DctScaled();
}

void BM_24MpFullDecode(benchmark::State& state)
{
    for (auto _ : state)
        FullDecode();
}

}  // namespace

const bool kRegistered = [] {
    const TBenchSide qtFull{"BM_FirstScreenQtFullDecode", BM_FirstScreenQtFullDecode, 1, benchmark::kMillisecond};
    BenchCompare({"BM_FirstScreenLoader160", BM_FirstScreenLoader160, 1, benchmark::kMillisecond}, qtFull);
    BenchCompare({"BM_FirstScreenLoader199", BM_FirstScreenLoader199, 1, benchmark::kMillisecond}, qtFull);
    BenchCompare({"BM_24MpDctScaled", BM_24MpDctScaled, 1, benchmark::kMillisecond},
                 {"BM_24MpFullDecode", BM_24MpFullDecode, 1, benchmark::kMillisecond});
    return true;
}();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Fixture();
    // Memory first, in children that use no worker threads (a forked child
    // has none).
    std::printf("24-MP JPEG, peak memory growth: DCT-scaled %ld KiB, full decode %ld KiB\n", PeakKb(DctScaled),
                PeakKb(FullDecode));
    return TBenchPairs::Instance().Run(argc, argv);
}
