#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

// SVG art rasterised on worker threads, and kept on disk between runs so that a second start reads
// pixels instead of rasterising them. Files are named by a hash of the document and the size, so an
// edited picture or a new screen size never reads a stale raster.
//
// Requests run in the order made; results come back on the main thread through Collect, which the
// sprites call once a frame before drawing. Nothing here touches the renderer.
class RasterCache {
public:
    // Where rasters are kept (created on first write); empty keeps nothing on disk.
    static void SetFolder(std::string folder);
    static const std::string& Folder();

    // A 64-bit FNV-1a of the document, the cache key with the size.
    static uint64_t Hash(std::string_view data);

    // A surface (ARGB8888, the caller's to free) of `svg` at w x h: from the disk when it is there,
    // else rasterised now and written for next time. Null when the document cannot be read.
    static SDL_Surface* Rasterise(const std::string& svg, uint64_t hash, int w, int h);

    // The same on a worker thread. `done` runs on the main thread inside a later Collect with the
    // surface (null on failure), which it then owns.
    using Done = std::function<void(SDL_Surface*)>;
    static void Request(std::shared_ptr<const std::string> svg, uint64_t hash, int w, int h, Done done);
    // Makes sure the raster is on disk (rasterised and written when it is not) and keeps no pixels:
    // art prepared ahead of its first draw, which then reads it back. `done(onDisk, kept)` runs on the
    // main thread inside a later Collect: `kept` is the raster (the callee's to free) when it was made
    // but the disk could not take it, null otherwise; neither on disk nor kept is a failure.
    using Warmed = std::function<void(bool onDisk, SDL_Surface* kept)>;
    static void Warm(std::shared_ptr<const std::string> svg, uint64_t hash, int w, int h, Warmed done);
    // Runs the callbacks of finished requests, in the order they finished, until `budgetMs` has been
    // spent (negative: all of them). Returns how many ran.
    static int Collect(double budgetMs = -1);
    // Requests not yet collected.
    static int Pending();
    // Rasters made from their documents so far, not read from the disk.
    static int RasterisedCount();
    // Waits until every request made so far has finished, then collects them (tests, benchmarks).
    static void Drain();
};

}  // namespace engine
