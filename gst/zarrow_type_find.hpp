#pragma once
// The type finder that recognises Zarrow files: a RIFF file of form type "ZRit".

#include <gst/gst.h>

namespace zarrow::gst {

inline constexpr const char* kZarrowCaps = "audio/x-zarrow";

gboolean registerTypeFinder(GstPlugin* plugin);

} // namespace zarrow::gst
