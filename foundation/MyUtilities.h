// MyUtilities: the framework's general helpers, one namespace spread over
// topical headers. Include this header for all of them, or a topical one.
#pragma once

#include "foundation/MyUtilitiesCollection.h"  // Shuffle, Swap, Quicksort
#include "foundation/MyUtilitiesConvert.h"     // text forms of arrays, grids, lists, vectors; counting
#include "foundation/MyUtilitiesDigest.h"      // MD5 and SHA-1 of files
#include "foundation/MyUtilitiesFormat.h"      // grouped and abbreviated numbers, clock texts, durations
#include "foundation/MyUtilitiesGeometry.h"    // point in polygon, rotations about a pivot
#include "foundation/MyUtilitiesLookup.h"      // objects by name and path, types by name
#include "foundation/MyUtilitiesMove.h"        // moves along eased paths, colour and number tweens
#include "foundation/MyUtilitiesScene.h"       // swapping placements, sides, screenshots, worker threads
#include "foundation/MyUtilitiesScreen.h"      // anchors, version, screen shape
#include "foundation/MyUtilitiesText.h"        // text checks, clean-up, macros, bracketed list texts
