/*
 * Recognises Zarrow files: findZarrow matches "RIFF" at byte 0 and "ZRit" at byte 8 and suggests
 * audio/x-zarrow with maximum probability; registerTypeFinder registers it under the "zr"
 * extension.
 */
#include "gst/zarrow_type_find.hpp"

#include <cstring>

namespace zarrow::gst {

namespace {

void findZarrow(GstTypeFind* find, gpointer)
{
    // A stream shorter than twelve bytes gives null and is never suggested; the RIFF size field in
    // bytes 4 to 7 is not checked.
    const guint8* head = gst_type_find_peek(find, 0, 12);
    if (head != nullptr && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "ZRit", 4) == 0) {
        GstCaps* caps = gst_caps_new_empty_simple(kZarrowCaps);
        gst_type_find_suggest(find, GST_TYPE_FIND_MAXIMUM, caps);
        gst_caps_unref(caps);
    }
}

} // namespace

gboolean registerTypeFinder(GstPlugin* plugin)
{
    GstCaps* caps = gst_caps_new_empty_simple(kZarrowCaps);
    const gboolean registered =
        gst_type_find_register(plugin, "zarrow", GST_RANK_PRIMARY, findZarrow, "zr", caps, nullptr, nullptr);
    gst_caps_unref(caps);
    return registered;
}

} // namespace zarrow::gst
