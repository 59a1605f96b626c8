// A picture drawn on a turned or skewed quad (a spinning star, a tilted
// card) by the window's own drawing: the pixels platform/SoftwareRenderer
// draws for it, within a step or two of each channel, several times faster.
// The quad's texture coordinates follow its corners linearly; its texture is
// filtered bilinearly with premultiplied weights inside the quad's own
// texels, and each pixel is worked out from its own centre alone, so a part
// of the quad is drawn exactly as the whole quad draws it there.
#pragma once

#include "platform/DrawList.h"
#include "platform/SoftwareRenderer.h"

namespace platform {

// Draws the command's pixels inside `limit` when it is one convex quad of
// one colour with a picture (not a label) whose texture coordinates follow
// its corners linearly; false (nothing drawn) otherwise.
bool DrawTexturedQuad(PixelBuffer& target, const DrawCommand& command, const RectInt& limit);

}  // namespace platform
