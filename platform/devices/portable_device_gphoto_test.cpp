/*
 * Drives the gphoto backend against a temporary folder through libgphoto2's directory driver, so
 * no camera has to be plugged in. The fixture fills the folder, registers it as a camera and opens
 * it; the tests then walk from device to storage to folders to file bytes, feeding each returned
 * id into the next call. A second fixture test checks plain detection without registering the
 * folder, and the last test exercises the id escaping alone, without libgphoto2.
 */
#include "platform/devices/portable_backends.h"
#include "platform/devices/testsupport/gphoto_leak_suppressions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kDirectoryModel = QStringLiteral("Directory Browse");

// libgphoto2's directory driver over a folder: a camera without hardware.
class GphotoDirectory : public ::testing::Test
{
protected:
    // Tests are skipped, not failed, where libgphoto2 or its directory driver cannot be used,
    // since that says nothing about the backend.
    void SetUp() override
    {
        try {
            mgr = std::make_shared<TPortableDeviceManagerGphoto>();
        } catch (const std::exception& e) {
            GTEST_SKIP() << "libgphoto2 does not start here: " << e.what();
        }
        if (!mgr->HasDriver(kDirectoryModel))
            GTEST_SKIP() << "libgphoto2's \"Directory Browse\" driver is not installed";
        write("DCIM/100TEST/IMG_0001.JPG", "first picture");
        // The name on disk is odd%name\x.jpg, with one percent sign and one backslash, the two
        // characters the id escaping has to cope with.
        write("DCIM/100TEST/odd%name\\x.jpg", "second");
        QDir().mkpath(tmp.path() + "/DCIM/empty");
    }
    // ASSERT_TRUE needs a void function and leaves only this helper, not the calling test. The
    // file is flushed and closed when f goes out of scope, so its bytes are on disk on return.
    void write(const QString& rel, const QByteArray& bytes)
    {
        const QString p = tmp.path() + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Checks here are EXPECTs because the function returns a value; a null result tells the caller
    // to stop.
    IPortableDeviceContentPtr open()
    {
        mgr->AddCamera(kDirectoryModel, QStringLiteral("disk:") + tmp.path());
        EXPECT_EQ(mgr->RefreshDeviceList(), kPortableOk);
        QStringList ids;
        mgr->GetDevices(ids);
        EXPECT_EQ(ids.size(), 1);
        if (ids.isEmpty())
            return nullptr;
        EXPECT_TRUE(ids[0].startsWith(QStringLiteral("\\\\?\\gphoto2#Directory Browse#disk:")));
        // Kept in the fixture so that the device stays alive while the test uses its content.
        dev = mgr->CreateDevice();
        const TPortableResult r = dev->Open(ids[0], {});
        if (r != kPortableOk)
            ADD_FAILURE() << "open failed: " << r;
        // Starts as a failure so that a call which never sets it cannot pass for a success.
        TPortableResult hr = kPortableFailed;
        IPortableDeviceContentPtr ct = dev->Content(hr);
        EXPECT_EQ(hr, kPortableOk);
        return ct;
    }
    static QStringList children(IPortableDeviceContent& ct, const QString& parent)
    {
        TPortableResult hr = kPortableFailed;
        auto e = ct.EnumObjects(parent, hr);
        EXPECT_EQ(hr, kPortableOk) << parent.toStdString();
        QStringList out;
        QString id;
        bool fetched = false;
        // The end of the list is an OK result with fetched false; a null enumerator gives an empty
        // list.
        while (e && e->Next(id, fetched) == kPortableOk && fetched)
            out << id;
        return out;
    }
    // Gives the id of the first child whose name matches, or an empty string when there is none.
    static QString childNamed(IPortableDeviceContent& ct, const QString& parent, const QString& name)
    {
        for (const QString& id : children(ct, parent)) {
            TPortableResult hr;
            auto v = ct.GetValues(id, hr);
            if (v && v->name == name)
                return id;
        }
        return {};
    }

    // Members are destroyed in reverse order, so the device and the manager go before the folder
    // they read is deleted.
    QTemporaryDir tmp;
    std::shared_ptr<TPortableDeviceManagerGphoto> mgr;
    IPortableDevicePtr dev;
};

}  // namespace

TEST_F(GphotoDirectory, BrowsesStorageFoldersAndReadsFilesWhole)
{
    IPortableDeviceContentPtr ct = open();
    ASSERT_TRUE(ct);
    TPortableResult hr;
    auto devValues = ct->GetValues(kPortableDeviceObjectId, hr);
    ASSERT_TRUE(devValues);
    EXPECT_EQ(devValues->friendlyName, kDirectoryModel);

    const QStringList storages = children(*ct, kPortableDeviceObjectId);
    ASSERT_EQ(storages.size(), 1);
    EXPECT_EQ(PortableIdUnescape(storages[0]), tmp.path()) << "the storage of a folder camera is named by the folder";
    auto sv = ct->GetValues(storages[0], hr);
    ASSERT_TRUE(sv);
    EXPECT_EQ(sv->contentType, pct_functionalObject);

    const QString dcim = childNamed(*ct, storages[0], "DCIM");
    ASSERT_FALSE(dcim.isEmpty());
    EXPECT_EQ(ct->GetValues(dcim, hr)->contentType, pct_folder);
    const QString folder = childNamed(*ct, dcim, "100TEST");
    ASSERT_FALSE(folder.isEmpty());
    // An empty folder must list with an OK result and no children, not as an error.
    EXPECT_TRUE(children(*ct, childNamed(*ct, dcim, "empty")).isEmpty());

    for (const auto& [name, bytes] : {std::pair<QString, QByteArray>{"IMG_0001.JPG", "first picture"},
                                      {"odd%name\\x.jpg", "second"}}) {
        const QString file = childNamed(*ct, folder, name);
        ASSERT_FALSE(file.isEmpty()) << name.toStdString();
        // Cuts off the folder's id and one separator, leaving the part of the id that stands for
        // the file name.
        EXPECT_FALSE(file.mid(folder.size() + 1).contains(QLatin1Char('\\')))
            << "a name's backslash never splits its id";
        auto v = ct->GetValues(file, hr);
        ASSERT_TRUE(v);
        EXPECT_NE(v->contentType, pct_folder);
        EXPECT_TRUE(v->dateCreated.isValid());
        quint32 optimal = 0;
        auto s = ct->GetStream(file, optimal, hr);
        ASSERT_TRUE(s) << hr;
        QByteArray got;
        // Smaller than both files, so the 13 bytes of the first picture need at least four reads
        // and the stream must keep its position.
        char buf[4];
        for (qint64 n; (n = s->Read(buf, sizeof buf, hr)) > 0;)
            got.append(buf, n);
        // The loop ends on zero as well as on a negative count, so only hr tells the end of the
        // file from a failed read.
        EXPECT_EQ(hr, kPortableOk);
        EXPECT_EQ(got, bytes);
    }
    quint32 optimal = 0;
    EXPECT_FALSE(ct->GetStream(dcim, optimal, hr)) << "a folder has no bytes";
    EXPECT_EQ(hr, kPortableNotFound);
}

TEST_F(GphotoDirectory, DetectionLeavesFoldersAndCardsToTheDrives)
{
    // The folder now looks like a camera card but is never passed to AddCamera, so a refresh must
    // not list it.
    write("DCIM/a.jpg", "x");
    QStringList ids;
    EXPECT_EQ(mgr->RefreshDeviceList(), kPortableOk);
    mgr->GetDevices(ids);
    for (const QString& id : ids)
        EXPECT_FALSE(id.contains(QStringLiteral("#disk:"))) << id.toStdString();
}

TEST(PortableIds, EscapeRoundTripsEveryBackslashAndPercent)
{
    // A text that already looks like an escape, such as %5C, has to come back as itself and not as
    // a lone backslash.
    for (const QString& s : {QStringLiteral("plain"), QStringLiteral("a\\b"), QStringLiteral("100%"),
                            QStringLiteral("%5C"), QStringLiteral("\\%\\")}) {
        EXPECT_FALSE(PortableIdEscape(s).contains(QLatin1Char('\\')));
        EXPECT_EQ(PortableIdUnescape(PortableIdEscape(s)), s);
    }
}
