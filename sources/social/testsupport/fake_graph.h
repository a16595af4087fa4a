/*
 * Answers Facebook graph calls from lists held in memory, so code that uses the graph can run
 * without a network. GetObject turns the albums list into the album and photo JSON, and the
 * picture addresses it hands out carry the variant's width. RequestToFile reads that width back to
 * decide what size of JPEG to write. Fill albums and set the gates before calls start, since
 * neither is locked.
 */
#pragma once

#include "sources/social/facebook_albums.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSize>
#include <QStringList>
#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

// A graph answered from memory: accounts' albums and photos, each variant
// downloaded as a JPEG of its own size. Counts what it is asked.
class TFakeGraph : public TFacebookGraphPhoto
{
public:
    struct TPhoto {
        QString id;
        QString name;
        QList<QSize> variants;
        // The offset is one hour, so this is 22:30 UTC.
        QString createdTime = QStringLiteral("2019-05-01T23:30:00+0100");
    };

    TFakeGraph(const QString& id, const QString& name) : fLogin{{"id", id}, {"name", name}} {}
    QString loginId() const override { return fLogin.value("id").toString(); }
    QString loginName() const override { return fLogin.value("name").toString(); }

    QJsonObject GetObject(const QString& path, const TFacebookDico*) override
    {
        // Counts GetObject calls only; it is atomic, so calls from several threads need no lock.
        ++requests;
        if (path == "me/albums") {
            QJsonArray data;
            for (const auto& [id, photos] : albums)
                data.append(QJsonObject{{"id", id}, {"name", "Album " + id}});
            return {{"data", data}};
        }
        const QString id = path.section('/', 0, 0);
        // Runs before the photos are gathered, so a test can hold back or fail one album's answer.
        if (gate)
            gate(id);
        QJsonArray data;
        // An id not in the list gives an empty data array, not an error.
        for (const auto& [aid, photos] : albums) {
            if (aid != id)
                continue;
            for (const TPhoto& p : photos) {
                QJsonArray images;
                for (QSize v : p.variants)
                    images.append(QJsonObject{{"width", v.width()}, {"height", v.height()},
                                              {"source", QString("https://cdn/%1_%2.jpg?oh=1").arg(p.id).arg(v.width())}});
                // picture takes the last variant's address, so a photo needs at least one variant:
                // last() must not be called on an empty array.
                QJsonObject o{{"id", p.id}, {"name", p.name}, {"images", images}, {"created_time", p.createdTime},
                              {"picture", images.last().toObject().value("source")}};
                data.append(o);
            }
        }
        return {{"data", data}};
    }
    bool GetObjectNext(QJsonObject, QJsonObject& next) override
    {
        // Each answer is complete in one piece, so there is no next page.
        next = {};
        return false;
    }
    void RequestToFile(const QString& url, const TFacebookDico*, const QString& filePath) override
    {
        // Called before the lock is taken, so a download waiting here does not block others.
        if (downloadGate)
            downloadGate();
        std::lock_guard lock(downloadsLock);
        downloads << url;
        // The text after the last underscore, "640.jpg?oh=1", is cut at the dot to 640, which
        // gives a 640x480 file. Ids may hold underscores themselves. The height comes from the
        // width, not from the variant.
        const int w = url.section('_', -1).section('.', 0, 0).toInt();
        PictureFixtures::Save(filePath, PictureFixtures::Plain(w, w * 3 / 4, Qt::darkGreen), "JPG");
    }
    std::vector<std::pair<QString, QList<TPhoto>>> albums;
    std::function<void(const QString& albumId)> gate;
    std::function<void()> downloadGate;
    std::mutex downloadsLock;
    std::atomic<int> requests{0};
    // Guarded by downloadsLock; hold it to read while downloads may be running.
    QStringList downloads;

private:
    QJsonObject fLogin;
};
