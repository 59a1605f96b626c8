// Full-screen camera passes: what a draw list carries for a camera whose image
// goes through image effects, and what each built-in screen shader computes.
//
// A pass covers a run of the list's commands drawn by one camera. A backend
// draws that run into an image of its own (cleared with the list's clear
// colour) and copies the image to the screen through each effect in turn; the
// pass's output replaces the screen inside the window. Everything a backend
// needs is in the list: the effects' parameters at that frame and the time,
// so the frame's pixels are a pure function of the list.
//
// The shaders move whole pixels (nearest texels), so the software renderer and
// the window backend agree pixel for pixel where they can:
//   vertigo           the picture sways (a slow rotation about the centre,
//                     zoomed in so that its edges never show) and swims in a
//                     wave; "_Intensity", "_Wave"
//   horizontal_shake  the picture jolts sideways, a slower sway running down
//                     it; "_Intensity", "_ShakeTime"
//   scan_line_glitch  bands of scan lines jump sideways by random amounts, new
//                     ones 20 times a second; "_Intensity"
//   vertical_jump     the picture rolls upwards, wrapping round; "_Intensity",
//                     "_JumpTime"
//   color_drift       red and blue drift apart sideways, green stays;
//                     "_Amplitude", "_Intensity"
// Sideways and vertical moves wrap round the picture.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace platform {

class DrawList;
struct PixelBuffer;

enum class ScreenShader { Vertigo, HorizontalShake, ScanLineGlitch, VerticalJump, ColorDrift };

// "vertigo", "horizontal_shake", "scan_line_glitch", "vertical_jump",
// "color_drift" (case, '_', '-' and ' ' ignored); nothing for another name.
std::optional<ScreenShader> ScreenShaderFromName(std::string_view name);
const char* ScreenShaderName(ScreenShader shader);

// One effect of a pass: its shader and float parameters at the frame.
struct ScreenEffect {
    ScreenShader shader = ScreenShader::Vertigo;
    std::map<std::string, float> floats;
    float Get(const std::string& name, float fallback) const;
};

struct CameraPass {
    std::size_t firstCommand = 0;  // the run of commands the camera drew
    std::size_t endCommand = 0;
    std::vector<ScreenEffect> effects;  // applied in order
    double time = 0.0;  // game seconds at the frame (the shaders' clock)
    std::string camera;  // the camera's object, for inspection
};

// ---- what the shaders compute (image of w x h pixels, y down) ----

// Sideways move of pixel row `y` (content moves right by the result, wrapping)
// for the shake and the scan-line glitch; 0 for the other shaders.
int ScreenRowShift(const ScreenEffect& effect, int y, int width, int height, double time);
// Upward move of the whole picture in rows (vertical jump), 0 to height - 1.
int ScreenJumpRows(const ScreenEffect& effect, int height);
// Sideways moves of the red and blue channels (colour drift): red by +d, blue by -d.
int ScreenDriftPixels(const ScreenEffect& effect, int width, double time);
// Where the vertigo reads the picture for the screen point `p` (pixels).
Vector2 ScreenVertigoSource(const ScreenEffect& effect, Vector2 p, int width, int height, double time);

// The software form of a shader: `image` copied through the effect.
PixelBuffer ApplyScreenEffect(const PixelBuffer& image, const ScreenEffect& effect, double time);
// Draws the list's commands into `screen` in order, each camera pass's run
// through its image and effects (the software renderer's frame).
void DrawCommandsWithPasses(PixelBuffer& screen, const DrawList& list);

}  // namespace platform
