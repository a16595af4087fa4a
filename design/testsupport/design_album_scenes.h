#pragma once

// The photo book's design step on the demonstration book: its front cover,
// an inner spread, its back cover and the mobile design's single page.
void RegisterDesignAlbumScenes();
