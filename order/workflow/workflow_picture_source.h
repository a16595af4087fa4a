#pragma once

#include <cstdint>
#include <memory>

class IMainFrame;
class TOrderImageBase;

// How the fed lists group their pictures (and the product workflows sort them).
enum TPhotoSourceGroupBy : std::uint8_t { psgb_date, psgb_filename, psgb_folder, psgb_addOrder };

// What the product workflows ask of the media-source data, which lives in a
// layer above the order model: the source layer registers one process-wide
// instance. Main thread only.
class IWorkflowPictureSource
{
public:
    virtual ~IWorkflowPictureSource() = default;
    virtual TPhotoSourceGroupBy ImageGroupBy(IMainFrame* main) = 0;
    // The next picture of the media for a preview, advancing index; the
    // repository that holds it comes back in `repository`. Null when the
    // media offer no further picture.
    virtual TOrderImageBase* imageToUseForPreview(IMainFrame* main, int& index,
                                                  std::shared_ptr<void>& repository) = 0;
    // A pending camera print order is offered again for the new print line.
    virtual void updateCurrentPrintProduct(IMainFrame* main) = 0;
};

// Null: none registered (the product workflows then see no media).
void SetWorkflowPictureSource(IWorkflowPictureSource* source);
IWorkflowPictureSource* WorkflowPictureSource();
