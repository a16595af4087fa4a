/*
 * Builds the SDP record that announces the push server. Attribute values are typed QVariants
 * nested in sequences, and the C++ type put into a QVariant decides how wide the element is, so
 * the casts to quint8 and quint16 matter.
 */
#include "sources/bluetooth/obex_service_record.h"

#include <QBluetoothUuid>

namespace {

QVariant Uuid(QBluetoothUuid::ServiceClassUuid id)
{
    return QVariant::fromValue(QBluetoothUuid(id));
}

QVariant Uuid(QBluetoothUuid::ProtocolUuid id)
{
    return QVariant::fromValue(QBluetoothUuid(id));
}

using Seq = QBluetoothServiceInfo::Sequence;

Seq Of(std::initializer_list<QVariant> items)
{
    Seq seq;
    for (const QVariant& v : items)
        seq.append(v);
    return seq;
}

} // namespace

QBluetoothServiceInfo ObexPushServiceRecord(quint8 rfcommChannel)
{
    const QVariant objectPush = Uuid(QBluetoothUuid::ServiceClassUuid::ObexObjectPush);
    QBluetoothServiceInfo info;
    info.setServiceName(QStringLiteral("Lumacraft Bluetooth"));
    info.setServiceUuid(QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::ObexObjectPush));
    info.setAttribute(QBluetoothServiceInfo::ServiceClassIds, Of({objectPush}));
    info.setAttribute(QBluetoothServiceInfo::BrowseGroupList,
                      Of({Uuid(QBluetoothUuid::ServiceClassUuid::PublicBrowseGroup)}));

    const Seq l2cap = Of({Uuid(QBluetoothUuid::ProtocolUuid::L2cap)});
    // The channel stays a quint8, a one-byte unsigned element; promoted to int it would be
    // announced with another type and width.
    const Seq rfcomm = Of({Uuid(QBluetoothUuid::ProtocolUuid::Rfcomm), QVariant::fromValue(rfcommChannel)});
    const Seq obex = Of({Uuid(QBluetoothUuid::ProtocolUuid::Obex)});
    // Lowest layer first, each protocol in its own sequence with its parameters: L2CAP, RFCOMM
    // with the channel, then OBEX on top.
    info.setAttribute(QBluetoothServiceInfo::ProtocolDescriptorList,
                      Of({QVariant::fromValue(l2cap), QVariant::fromValue(rfcomm), QVariant::fromValue(obex)}));

    // Object Push profile 1.2.
    const Seq profile = Of({objectPush, QVariant::fromValue(quint16(0x0102))});
    // The version keeps its major number in the high byte and its minor in the low one: 0x0102 is
    // 1.2.
    info.setAttribute(QBluetoothServiceInfo::BluetoothProfileDescriptorList, Of({QVariant::fromValue(profile)}));
    // Supported formats: 0xFF, any type of object.
    constexpr quint16 kSupportedFormatsList = 0x0303;
    info.setAttribute(kSupportedFormatsList, Of({QVariant::fromValue(quint8(0xFF))}));
    return info;
}
