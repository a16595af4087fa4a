#pragma once

#include "sources/tree/kvfs_folder.h"

// The top root of the tree as the media-source data sees it: a folder whose
// walk lists the drives and devices directly, whose refresh tick moves when
// media come and go, and which answers the demonstration and gallery roots
// (null when absent).
class IKVfsMediaRoot : public virtual IKVfsFolder
{
public:
    virtual IKVfsFolderPtr FolderDemo() = 0;
    virtual IKVfsFolderPtr FolderTessarine() = 0;
};

// What holds that root (the main window); the root outlives its callers.
class IKVfsMediaRootContainer
{
public:
    virtual ~IKVfsMediaRootContainer() = default;
    virtual IKVfsMediaRoot* MediaRoot() = 0;
};

// A folder below the root that is a medium of its own although it is no
// drive (a social-network session): the media scan gives it a repository.
class IKVfsBrowsedAsMedium
{
public:
    virtual ~IKVfsBrowsedAsMedium() = default;
};
