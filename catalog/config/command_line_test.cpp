#include "catalog/config/command_line.h"
#include "catalog/config/config.h"
#include "catalog/config/testsupport/fresh_home.h"

namespace {

struct TLineCase
{
    const char* name;
    QStringList args;
    TLaunchMode mode;
    QString cfg;
    QString update;
    QStringList commands;
};

class CommandLine : public TFreshHome
{
};

} // namespace

TEST_F(CommandLine, ArgumentsTable)
{
    const std::vector<TLineCase> cases = {
        {"nothing", {}, Normal, "", "", {}},
        {"init-data", {"init-data"}, InitData, "", "", {}},
        {"unknown word", {"verbose"}, Normal, "", "", {}},
        {"update", {"update=/srv/new"}, Update, "", "/srv/new", {}},
        {"later wins", {"init-data", "update=X"}, Update, "", "X", {}},
        {"init-data after update", {"update=X", "init-data"}, InitData, "", "X", {}},
        {"quoted cfg with a blank", {"\"cfg=/srv/my station/Lumacraft.kvcfg\""}, Normal, "/srv/my station/Lumacraft.kvcfg", "", {}},
        {"key in another case", {"Cfg=/a.kvcfg"}, Normal, "", "", {}},
        {"two equal signs", {"cfg=/a=b.kvcfg"}, Normal, "", "", {}},
        {"unknown key", {"colour=red"}, Normal, "", "", {}},
        {"order then macro", {"order=/o/a.kzo", "macro=/m/b.kzmc"}, Normal, "", "", {"o:/o/a.kzo", "m:/m/b.kzmc"}},
        {"empty value", {"order="}, Normal, "", "", {"o:"}},
    };
    for (const TLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TCommandLine cl = TCommandLine::Parse(c.args);
        EXPECT_EQ(cl.launchMode, c.mode);
        EXPECT_EQ(cl.cfgPath, c.cfg);
        EXPECT_EQ(cl.updatePath, c.update);
        EXPECT_EQ(cl.commands, c.commands);
    }
}

TEST_F(CommandLine, AMacroBesideAConfigurationSelectsIt)
{
    const QString folder = Folder("macros");
    const TCommandLine without = TCommandLine::Parse({"macro=" + folder + "/m.kzmc"});
    EXPECT_EQ(without.cfgPath, "");
    Write(folder + "/Lumacraft.kvcfg", "");
    const TCommandLine with = TCommandLine::Parse({"cfg=/other.kvcfg", "macro=" + folder + "/m.kzmc"});
    EXPECT_EQ(with.cfgPath, folder + "/Lumacraft.kvcfg");
    EXPECT_EQ(with.commands, QStringList{"m:" + folder + "/m.kzmc"});
}

TEST_F(CommandLine, TheConfigurationTakesTheNamedFileAndQueuesTheCommands)
{
    const QString cfgPath = Folder("my station") + "/Lumacraft.kvcfg";
    TConfig cfg(Env({"\"cfg=" + cfgPath + "\"", "order=/o/a.kzo", "macro=/m/b.kzmc"}));
    EXPECT_EQ(cfg.IOerrorMsg(), "");
    EXPECT_EQ(cfg.GetLaunchMode(), Normal);
    EXPECT_EQ(cfg.FilePath(), cfgPath);
    EXPECT_TRUE(cfg.AllFilesNearCfgFile());
    EXPECT_TRUE(QFileInfo(cfgPath).isFile()); // created with the defaults
    EXPECT_TRUE(cfg.HasCmdToExec());
    EXPECT_TRUE(cfg.CmdToExec_OrderToLoad());
    EXPECT_EQ(cfg.CmdToExecPop(), "o:/o/a.kzo");
    EXPECT_FALSE(cfg.CmdToExec_OrderToLoad());
    EXPECT_EQ(cfg.CmdToExecPop(), "m:/m/b.kzmc");
    EXPECT_FALSE(cfg.HasCmdToExec());
    EXPECT_EQ(cfg.CmdToExecPop(), "");
}
