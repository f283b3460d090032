#pragma once
// zarrowdec: takes a Zarrow file's bytes and gives its sound as 16-bit raw audio at the stream's
// rate, or at a lower rate step or in mono when downstream asks for that through its caps.
// Seeks by time land on the start of the frame holding the time; duration and position queries
// are answered in time; the source name stored in the file is the title tag.

#include <gst/gst.h>

namespace zarrow::gst {

gboolean registerDecoder(GstPlugin* plugin);

} // namespace zarrow::gst
