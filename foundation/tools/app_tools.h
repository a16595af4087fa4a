#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

class QIODevice;
class QObject;

// How EncodeFileName treats a character that must go.
enum TCleanFileNameMode { cfnm_Xreplace = 0, cfnm_encode = 1, cfnm_remove = 2 };

// Major, minor, release and build of a program file.
struct TAppVersion
{
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
    bool operator==(const TAppVersion&) const = default;
};

// What the object-tree dump needs of one GUI object; the GUI layer supplies
// it for its controls.
class IGuiTreeNode
{
public:
    enum class TUpdateRect { toRecalc, empty, rect };
    virtual ~IGuiTreeNode() = default;
    virtual QString ClassName() const = 0;
    virtual QString ComponentName() const = 0;
    virtual QString StyleName() const = 0;
    virtual bool IsStored() const = 0;
    virtual bool IsVisualControl() const = 0;
    virtual bool IsVisible() const = 0;
    // Left, top, width and height are read when the state is `rect`.
    virtual TUpdateRect UpdateRect(double& left, double& top, double& width, double& height) const = 0;
    virtual int ChildCount() const = 0;
    virtual std::unique_ptr<IGuiTreeNode> Child(int index) const = 0;
};
using TGuiTreeNodeFactory = std::function<std::unique_ptr<IGuiTreeNode>(QObject* object)>;

// Class methods for the application's name, versions, device texts, file names
// and scrambling. Free of shared state: callable from any thread.
class TAppTools
{
public:
    TAppTools() = delete;

    static QString GetAppNameStr();
    static QString GetAppNameStrForUI();
    static QString getDeviceLanguageRaw();
    static QString getDeviceLanguage();
    static QString getDeviceModelName();
    static QString getDeviceDebugInfo();

    // --- versions
    static TAppVersion GetAppVersion();
    // Read from the version mark a Lumacraft program file carries,
    // "LUMACRAFT-VERSION:a.b.c.d;", so a file's version needs no running of it.
    static TAppVersion GetAppVersion(const QString& filepath);
    static QString GetAppVersionStr();
    static QString GetAppVersionStr(const QString& filepath);
    // The version the laboratory service is told, "d3.2.1234w64" for 3.2.7.1234.
    static QString GetAppWebSvcVersionStr();
    static QString WebSvcVersionStr(const TAppVersion& version);
    // Negative, zero or positive; "1.10" is above "1.9", "1.2" below "1.2.0".
    static int VersionCompare(const QString& sver1, const QString& sver2);

    // --- the machine and the process
    static QString ComputerName();
    // Bytes of the process's resident set; 0 when the system cannot say.
    static std::uint64_t GetAppMemoryUsage();
    static QString AppMemoryUsageStr();
    // Ends, by force, the processes of this user whose program file is named
    // `ExeFileName` (file name or full path); non-zero when the last one ended.
    // Each is held by a pidfd while checked, so a reused process id is never hit.
    static int KillProcess(const QString& ExeFileName);
    static bool IsOutOfMem(const std::exception& ex);

    // --- file names
    // Never gives a path: "/" always goes, and "." or ".." are not left alone.
    static QString EncodeFileName(const QString& chaine, const QString& charsToExclude, TCleanFileNameMode rplmode);
    static QString CleanFileName(const QString& chaine, TCleanFileNameMode rplmode);
    static QString DecodeFileName(const QString& chaine);
    static const QString& UnsafeFileNameChars();

    // --- texts
    static QString CrypterMotDePasseAppelService(const QString& pwd);
    static QString GenerateRandomString(int minLength, int maxLength);
    static QString GetMd5FromStr(const QString& str);

    // --- built-in resources (files under ":/res", names without regard to case)
    static std::unique_ptr<QIODevice> LoadStreamFromRes(const QString& ResName);
    static QByteArray StreamToByteArray(QIODevice* Stream);
    static QByteArray LoadByteArrayFromRes(const QString& ResName);

    // --- files; every rewrite goes through a temporary file and a rename
    static QByteArray LoadByteArrayFromFile(const QString& FileName);
    static void WriteByteArrayToFile(const QByteArray& data, const QString& fname);
    static QString LoadStringFromFile(const QString& FileName);
    static void WriteStringToFile(const QString& str, const QString& FileName);

    // --- scrambling
    static QByteArray CryptXOR(const QByteArray& data, const QByteArray& key);
    static void CryptFile(const QString& fname);
    static QByteArray LoadByteArrayFromCryptedFile(const QString& FileName);
    // The key is a setting: empty brings back the built-in one, with which
    // stored files were scrambled.
    static QByteArray ScrambleKey();
    static void SetScrambleKey(const QByteArray& key);
    static QByteArray BuiltInScrambleKey();

    // --- debugging dump of a window's object tree, at DEBUG
    static void guiTreeDump(QObject* root);
    static void guiTreeDump(const IGuiTreeNode& root);
    static QStringList guiTreeDumpLines(const IGuiTreeNode& root);
    // The GUI layer installs how its objects are described; plain QObjects otherwise.
    static void SetGuiTreeNodeFactory(TGuiTreeNodeFactory factory);
};

// Bytes of the current process's resident set; raises EOSError when unknown.
std::uint64_t GetProcessMemoryUsage();
// The same from a statm file of the proc file system.
std::uint64_t GetProcessMemoryUsage(const QString& statmPath);

// The work scope put around every task body, XML load or save and bitmap
// build. It has no effect of its own.
class TGarbageCollectScope
{
public:
    TGarbageCollectScope() = default;
    virtual ~TGarbageCollectScope() = default;
};
