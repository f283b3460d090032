// libgstzarrow.so: plays Zarrow files in every program built on the media framework.

#include <gst/gst.h>

#include "gst/zarrow_decoder.hpp"
#include "gst/zarrow_type_find.hpp"

namespace {

gboolean initPlugin(GstPlugin* plugin)
{
    return zarrow::gst::registerTypeFinder(plugin) && zarrow::gst::registerDecoder(plugin);
}

} // namespace

#define PACKAGE "zarrow"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, zarrow, "Zarrow files: type finder and decoder", initPlugin,
                  "1.0", GST_LICENSE_UNKNOWN, "Zarrow Player", "Zarrow Player")
