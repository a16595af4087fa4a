/*
 * Keeps one picture list's place in the feed. The feed asks for the next index, looks the picture
 * up and delivers it; a null picture means that the look-up found none, which takes the index back
 * and may end the feed. Start and end calls to the list form a bracket that holds the owner's
 * loading counter up. State is guarded by the owner's mutex, which is released here before the
 * list is called.
 */
#include "sources/media/data_source_feed.h"

#include "foundation/log/log_file.h"
#include "sources/media/workflow_data_source.h"

TDataSourceImgTargetReg::TDataSourceImgTargetReg(TWorkflowDataSource* owner, IDataSourceImgTargetPtr target)
    : fParent(owner), fSect(owner->MTsection()), fTarget(std::move(target))
{
}

TDataSourceImgTargetReg::~TDataSourceImgTargetReg()
{
    try {
        feedClose();
    } catch (const std::exception& ex) {
        LogError(QStringLiteral("TDataSourceImgTargetReg.Destroy"), ex);
    }
}

IDataSourceImgTargetPtr TDataSourceImgTargetReg::GetTarget()
{
    std::lock_guard g(fSect);
    return fTarget;
}

// Position 0 makes the next ImageFeedNextIndex() empty the list and feed it from the first
// picture.
void TDataSourceImgTargetReg::resetControlToFeed()
{
    std::lock_guard g(fSect);
    fCurImgIdx = 0;
    fImgEnd = false;
}

// The position is kept, so the list goes on after the pictures it already has.
void TDataSourceImgTargetReg::restartControlToFeed()
{
    std::lock_guard g(fSect);
    fImgEnd = false;
}

bool TDataSourceImgTargetReg::IsImageFeedEnd()
{
    std::lock_guard g(fSect);
    return fImgEnd;
}

void TDataSourceImgTargetReg::feedOpen(const IDataSourceImgTargetPtr& target)
{
    {
        std::lock_guard g(fSect);
        if (fFeedStarted || !target)
            return;
        // Set before the list is called, so a second caller finds the bracket open. If the start
        // fails, flag and counter are both put back.
        fFeedStarted = true;
    }
    fParent->onImagesLoadingInc();
    try {
        target->ImageFeedStart();
    } catch (...) {
        {
            std::lock_guard g(fSect);
            fFeedStarted = false;
        }
        fParent->onImagesLoadingDec();
        throw;
    }
}

void TDataSourceImgTargetReg::feedClose()
{
    IDataSourceImgTargetPtr target;
    {
        std::lock_guard g(fSect);
        if (!fFeedStarted)
            return;
        // Clearing the flag under the lock lets just one caller close a bracket.
        fFeedStarted = false;
        target = fTarget;
    }
    // Lowers the counter on every way out, also when ImageFeedEnd() throws.
    struct Dec {
        TWorkflowDataSource* owner;
        ~Dec() { owner->onImagesLoadingDec(); }
    } dec{fParent};
    if (target)
        target->ImageFeedEnd();
}

int TDataSourceImgTargetReg::ImageFeedNextIndex()
{
    int index;
    IDataSourceImgTargetPtr target;
    TPhotoSourceGroupBy groupBy;
    {
        std::lock_guard g(fSect);
        // A reset between handing out an index and the null picture for it leaves the position at
        // -1.
        if (fCurImgIdx < 0)
            fCurImgIdx = 0;
        index = fCurImgIdx++;
        target = fTarget;
        groupBy = fParent->fGroupBy;
    }
    if (index == 0 && target) {
        feedOpen(target);
        target->ImageFeedReset(groupBy);
    }
    return index;
}

void TDataSourceImgTargetReg::ImageFeed(const IDataSourceImgRepositoryPtr& repository, TOrderImageBase* picture)
{
    try {
        IDataSourceImgTargetPtr target;
        {
            std::lock_guard g(fSect);
            if (!picture) {
                // With 3 pictures, index 3 finds none and the position goes from 4 back to 3. If a
                // fourth has arrived by now, 3 is asked for again; otherwise the feed ends.
                --fCurImgIdx;
                // A picture that arrived since the look-up is asked for
                // again instead of being passed over.
                if (fCurImgIdx < fParent->imageCountLocked())
                    return;
                fImgEnd = true;
                fParent->fTargetEnded = true;
            }
            target = fTarget;
        }
        if (!picture) {
            feedClose();
            return;
        }
        if (!target)
            return;
        feedOpen(target);
        target->ImageFeed(repository, picture);
    } catch (const std::exception& ex) {
        LogError(QStringLiteral("TDataSourceImgTargetReg.ImageFeed"), ex);
    }
}

void TDataSourceImgTargetReg::EndOfUse()
{
    try {
        feedClose();
    } catch (const std::exception& ex) {
        LogError(QStringLiteral("TDataSourceImgTargetReg.EndOfUse"), ex);
    }
    std::lock_guard g(fSect);
    // Dropped only after feedClose(), which needs the target to send its ImageFeedEnd().
    fTarget.reset();
}
