// The whole customer's road on the station's window over labsim, recorded
// once as a macro (LC_RECORD_ROAD=1 drives the window and keeps the file in
// the project) and replayed from the kept file on fresh station folders.
#include "app/testsupport/customer_road.h"
#include "app/testsupport/road_checks.h"

#include <QFile>
#include <QRegularExpression>
#include <iostream>
#include <gtest/gtest.h>


QString KeptRoads()
{
    return QStringLiteral(LC_SOURCE_DIR "/app/testsupport/roads");
}

bool Recording()
{
    return qEnvironmentVariableIntValue("LC_RECORD_ROAD") == 1;
}

namespace {

class CustomerRoad : public TCustomerRoadTest
{
protected:
    // A fresh station in the developer mode with the kept macro copied into
    // its folder and, unless recording, the kept group as its reference.
    void ReplayStation(TMainNavi*& w, QString& macro, bool recording)
    {
        const QString kept = KeptRoads() + QStringLiteral("/customer_road.kzmc");
        ASSERT_TRUE(QFile::exists(kept)) << "record it: LC_RECORD_ROAD=1";
        fCfg->SetDevMode(true);
        WriteStick();
        w = Station();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        macro = fDir.filePath(QStringLiteral("customer_road.kzmc"));
        ASSERT_TRUE(QFile::copy(kept, macro));
        if (recording) {
            SetGeneratedFiles(macro, QStringLiteral("road/output"), {});
            return;
        }
        const QString reference = KeptRoads() + QStringLiteral("/customer_road");
        ASSERT_TRUE(QDir().mkpath(ArchivePath(QStringLiteral("road/reference"))));
        for (const QString& name : QDir(reference).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(reference + QLatin1Char('/') + name,
                                    ArchivePath(QStringLiteral("road/reference/") + name)));
    }
};

} // namespace

// The road recorded while it is driven on the window, the file written by
// the recorder itself. LC_RECORD_ROAD=1 keeps it in the project.
TEST_F(CustomerRoad, TheRoadDrivenOnTheWindowIsRecordedAsAMacro)
{
    fCfg->SetDevMode(true);
    WriteStick();
    TMainNavi* w = Station();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(int(w->KVConnectionMode()), int(kcm_kioskOnline));
    ASSERT_EQ(w->MsgBox(), nullptr) << qPrintable(w->MsgBox()->Message());
    const QString macro = fDir.filePath(QStringLiteral("customer_road.kzmc"));
    TMacroRecord::StartRecordTo(w, w, macro, w->getCurrentController(), false);
    TRoadChecks checks(fLab, *w, ReceiptPdf(), fCfg->CalcOrderArchivePath(), fCfg->CalcTempPath(), fDir.path());
    ASSERT_NO_FATAL_FAILURE(DriveRoad(*w));
    checks.All();
    EXPECT_EQ(TMacroRecord::StopRecord(nullptr), macro);
    EXPECT_EQ(RequestsFor("PasserCommande"), 1);
    EXPECT_EQ(Archives().size(), 1) << Archives().join(' ').toStdString();

    // What the replay needs of the road: the steps in their order, the
    // generated-file group opened before the sending and compared after it.
    std::unique_ptr<TMacroDesc> desc = TMacroDesc::LoadFromFile(macro);
    QStringList steps;
    int outputs = 0, compares = 0;
    for (const auto& op : desc->Operations) {
        if (dynamic_cast<TMacroOpStepDisplayed*>(op.get()))
            steps << static_cast<TMacroOpGuiBase*>(op.get())->Sender;
        outputs += dynamic_cast<TMacroOpGeneratedFileOutput*>(op.get()) ? 1 : 0;
        compares += dynamic_cast<TMacroOpGeneratedFileCompare*>(op.get()) ? 1 : 0;
    }
    for (const char* step : {"TCtrlTileChoiceHomeProducts", "TCtrlTileChoiceSourceMedia", "TCtrlMediaGuidanceUsb",
                             "TCtrlSelectImagePrint", "TCtrlPrintCropCheck", "TCtrlShoppingCart",
                             "TCtrlProductSizeAlbum", "TCtrlAlbumTheme", "TCtrlAlbumFramesPerPage",
                             "TCtrlSelectImageCommon", "TCtrlOverviewAlbum", "TCtrlAlbumPagesCount", "TCtrlDesignAlbum",
                             "TCtrlCustomerDetails", "TCtrlOrderRecap", "TCtrlImgSend"})
        EXPECT_TRUE(steps.contains(QLatin1String(step))) << step << " in " << steps.join(' ').toStdString();
    EXPECT_EQ(outputs, 2) << "one at the start, one at the sending";
    EXPECT_EQ(compares, 1);

    if (Recording()) {
        SetGeneratedFiles(macro, QStringLiteral("road/output"), QStringLiteral("road/reference"));
        ASSERT_TRUE(QDir().mkpath(KeptRoads()));
        QFile::remove(KeptRoads() + QStringLiteral("/customer_road.kzmc"));
        ASSERT_TRUE(QFile::copy(macro, KeptRoads() + QStringLiteral("/customer_road.kzmc")));
        // The stick's pictures, for a replay on a station with a real stick.
        const QString stick = KeptRoads() + QStringLiteral("/customer_road_stick");
        QDir(stick).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(stick + QStringLiteral("/DCIM")));
        for (const QString& name : QDir(StickRoot() + QStringLiteral("/DCIM")).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(StickRoot() + QStringLiteral("/DCIM/") + name, stick + QStringLiteral("/DCIM/") + name));
    }
}

// The kept macro replayed on a fresh station: the order as the recorded one,
// its generated files equal to the kept group (LC_RECORD_ROAD=1 keeps this
// replay's group instead).
TEST_F(CustomerRoad, TheKeptMacroReplaysOnAFreshStation)
{
    TMainNavi* w = nullptr;
    QString macro;
    ASSERT_NO_FATAL_FAILURE(ReplayStation(w, macro, Recording()));
    const QString reference = KeptRoads() + QStringLiteral("/customer_road");
    TRoadChecks checks(fLab, *w, ReceiptPdf(), fCfg->CalcOrderArchivePath(), fCfg->CalcTempPath(), fDir.path());
    const QString failure = Replay(*w, macro);
    ASSERT_TRUE(failure.isEmpty()) << qPrintable(failure) << Where(*w);
    checks.All();
    EXPECT_EQ(RequestsFor("PasserCommande"), 1);
    EXPECT_EQ(Archives().size(), 1) << Archives().join(' ').toStdString();
    if (!Recording()) {
        EXPECT_EQ(fLog.Count("macro files comparison: generated files are OK"), 1) << "compared with the kept group";
    }
    EXPECT_EQ(w->WorkflowStep(), wsTileChoiceHomeProducts) << "back home";
    const QStringList generated = QDir(ArchivePath(QStringLiteral("road/output"))).entryList(QDir::Files, QDir::Name);
    // One lab order for the prints, one for the book: the two pictures in
    // the first format and one in the second, and every picture of the
    // stick in the book.
    EXPECT_EQ(generated.filter(QStringLiteral("order.xml")).size(), 2) << generated.join(' ').toStdString();
    EXPECT_EQ(generated.filter(QRegularExpression(QStringLiteral("^000-.*\\.jpg$"))).size(), 3) << generated.join(' ').toStdString();
    EXPECT_EQ(generated.filter(QRegularExpression(QStringLiteral("^001-.*\\.jpg$"))).size(), kStickPictures)
        << generated.join(' ').toStdString();

    if (Recording()) {
        QDir(reference).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(reference));
        for (const QString& name : generated)
            ASSERT_TRUE(QFile::copy(ArchivePath(QStringLiteral("road/output/") + name), reference + QLatin1Char('/') + name));
    }
}

// The kept macro replayed twice on one station: the second customer comes
// after the first went home, and nothing of the first order changes the
// second (two orders registered, two archives, each replay's files equal to
// the kept group).
TEST_F(CustomerRoad, TheKeptMacroReplaysTwiceInARowOnOneStation)
{
    if (Recording())
        GTEST_SKIP() << "recording keeps one replay's group";
    TMainNavi* w = nullptr;
    QString macro;
    ASSERT_NO_FATAL_FAILURE(ReplayStation(w, macro, false));
    const QString reference = KeptRoads() + QStringLiteral("/customer_road");
    const QStringList keptFiles = QDir(reference).entryList(QDir::Files, QDir::Name);

    QStringList archives;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const QString failure = Replay(*w, macro);
        ASSERT_TRUE(failure.isEmpty()) << qPrintable(failure) << Where(*w);
        EXPECT_EQ(RequestsFor("PasserCommande"), round);
        EXPECT_EQ(fLog.Count("macro files comparison: generated files are OK"), round) << "compared with the kept group";
        EXPECT_EQ(w->WorkflowStep(), wsTileChoiceHomeProducts) << "back home";
        // This replay's files only: as many as the kept group, by the same names.
        EXPECT_EQ(QDir(ArchivePath(QStringLiteral("road/output"))).entryList(QDir::Files, QDir::Name), keptFiles);
        const QStringList now = Archives();
        EXPECT_EQ(now.size(), round) << now.join(' ').toStdString();
        for (const QString& a : archives)
            EXPECT_TRUE(now.contains(a)) << "the first order's archive kept: " << a.toStdString();
        archives = now;
        // The second customer starts with an empty order.
        EXPECT_TRUE(w->GetOrder()->AlbumProducts().empty());
    }
}
