/*
 * Holds the registered picture source in one atomic pointer, without owning or deleting it.
 */
#include "order/workflow/workflow_picture_source.h"

#include <atomic>

namespace {
std::atomic<IWorkflowPictureSource*> gSource{nullptr};
}

void SetWorkflowPictureSource(IWorkflowPictureSource* source)
{
    gSource.store(source);
}

IWorkflowPictureSource* WorkflowPictureSource()
{
    return gSource.load();
}
