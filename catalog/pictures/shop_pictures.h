#pragma once

#include "catalog/pictures/picture_lists.h"

#include <QString>
#include <map>

class IMainFrame;
class TCtrlScreenBase;

// The progress bar of the connection screen, when the screen given to a
// refresh has one.
class IPictureRefreshProgress
{
public:
    virtual void updateProgressBar(int count, int total, const QString& text) = 0;
    virtual void hideProgressBar() = 0;

protected:
    ~IPictureRefreshProgress() = default;
};

// Keeps the cached catalogue pictures in step with the laboratory after a
// catalogue load: the lists of MD5 say which copies are current; changed
// and withdrawn pictures leave the cache. In launch mode InitData every new,
// changed or missing picture is fetched at once, otherwise on first show.
// Runs on the web-service queue, one refresh at a time.
class TShopPictures
{
public:
    // Vignette id (or decorating picture name) -> the laboratory's MD5.
    using TVisualsDico = std::map<qint32, QString>;
    using TScrapsDico = std::map<QString, QString>;

    static void loadVisualsDatas(IMainFrame* main, TCtrlScreenBase* ctrl);
    static void loadScrapDatas(IMainFrame* main, TCtrlScreenBase* ctrl);
    // Never raises: a failure is logged.
    static void loadFrontPrint(IMainFrame* main);

    // The product pictures of the loaded catalogue parts; the first of an id wins.
    static TVisualsDico visualsCollect(IMainFrame* main);
    static void visualsCollectBook(IMainFrame* main, TVisualsDico& dico);

    static void visualsDownload(IMainFrame* main, TCtrlScreenBase* ctrl, const TVisualsDico& dico,
                                TVisualsInfosList& list);
    static void scrapsDownload(IMainFrame* main, TCtrlScreenBase* ctrl, const TScrapsDico& dico,
                               TScrapInfosList& list);
    static void visualsPurge(IMainFrame* main, const TVisualsDico& dico, TVisualsInfosList& list);
    static void scrapsPurge(IMainFrame* main, const TScrapsDico& dico, TScrapInfosList& list);
};
