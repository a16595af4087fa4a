#include "sources/bluetooth/bluetooth_obex_service.h"
#include "foundation/texts/exceptions.h"
#include "sources/bluetooth/obex_service_record.h"

#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Seq = QBluetoothServiceInfo::Sequence;

const char* const kNoAdapter =
    "no powered Bluetooth adapter on this machine (BlueZ reports none): the RFCOMM server cannot be opened";

// Qt Bluetooth on BlueZ starts Qt's D-Bus thread (for the adapters, and for
// a service record's registration), which is not built for ThreadSanitizer:
// the race reports would be Qt's own.
#if defined(__SANITIZE_THREAD__)
#define SKIP_WHERE_QT_DBUS_IS_UNINSTRUMENTED() \
    GTEST_SKIP() << "Qt's D-Bus thread is not instrumented for ThreadSanitizer"
#else
#define SKIP_WHERE_QT_DBUS_IS_UNINSTRUMENTED() (void)0
#endif

bool HasPoweredAdapter()
{
    const QList<QBluetoothHostInfo> hosts = QBluetoothLocalDevice::allDevices();
    return !hosts.isEmpty() &&
           QBluetoothLocalDevice(hosts.first().address()).hostMode() != QBluetoothLocalDevice::HostPoweredOff;
}

TEST(ObexPushServiceRecord, NamesTheServiceObjectPushAndItsChannel)
{
    SKIP_WHERE_QT_DBUS_IS_UNINSTRUMENTED();
    const QBluetoothServiceInfo info = ObexPushServiceRecord(7);
    EXPECT_EQ(info.serviceName(), "Lumacraft Bluetooth");
    EXPECT_EQ(info.serviceClassUuids(), QList<QBluetoothUuid>{QBluetoothUuid(quint16(0x1105))});
    EXPECT_EQ(QBluetoothUuid(quint16(0x1105)).toString(QUuid::WithoutBraces).toUpper(),
              "00001105-0000-1000-8000-00805F9B34FB");
    EXPECT_EQ(info.serverChannel(), 7);
    const Seq protocols = info.attribute(QBluetoothServiceInfo::ProtocolDescriptorList).value<Seq>();
    ASSERT_EQ(protocols.size(), 3);
    EXPECT_EQ(protocols[0].value<Seq>().value(0).value<QBluetoothUuid>(), QBluetoothUuid(QBluetoothUuid::ProtocolUuid::L2cap));
    EXPECT_EQ(protocols[1].value<Seq>().value(0).value<QBluetoothUuid>(), QBluetoothUuid(QBluetoothUuid::ProtocolUuid::Rfcomm));
    EXPECT_EQ(protocols[2].value<Seq>().value(0).value<QBluetoothUuid>(), QBluetoothUuid(QBluetoothUuid::ProtocolUuid::Obex));
    const Seq profiles = info.attribute(QBluetoothServiceInfo::BluetoothProfileDescriptorList).value<Seq>();
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles[0].value<Seq>().value(0).value<QBluetoothUuid>(), QBluetoothUuid(quint16(0x1105)));
}

TEST(BluetoothObexService, WithoutAnAdapterListensToNothing)
{
    SKIP_WHERE_QT_DBUS_IS_UNINSTRUMENTED();
    if (HasPoweredAdapter())
        GTEST_SKIP() << "this machine has a Bluetooth adapter";
    TBluetoothObexService service(QStringList{"*.jpg"});
    EXPECT_FALSE(service.GetAdapterConnected());
    EXPECT_EQ(service.GetAdapterName(), "");
    EXPECT_EQ(service.GetAdapterPwd(), "");
}

TEST(BluetoothObexService, TheOutputFolderIsCreatedOrTheFailureRaised)
{
    SKIP_WHERE_QT_DBUS_IS_UNINSTRUMENTED();
    QTemporaryDir root;
    TBluetoothObexService service(QStringList{"*.jpg"});
    const QString folder = root.path() + "/a/Bluetooth";
    service.SetOutputPath(folder);
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(service.GetOutputPath(), folder);

    QFile blocker(root.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const QString impossible = root.path() + "/file/Bluetooth";
    try {
        service.SetOutputPath(impossible);
        ADD_FAILURE() << "created below a file";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TBluetoothObexService.OutputPath: output path=" + impossible + " creation failure");
    }
}

TEST(BluetoothObexService, OpensTheServerOnTheAdapter)
{
    SKIP_WHERE_QT_DBUS_IS_UNINSTRUMENTED();
    if (!HasPoweredAdapter())
        GTEST_SKIP() << kNoAdapter;
    TBluetoothObexService service(QStringList{"*.jpg"});
    EXPECT_TRUE(service.GetAdapterConnected());
    EXPECT_NE(service.GetAdapterName(), "");
}

} // namespace
