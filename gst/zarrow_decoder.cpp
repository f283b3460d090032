#include "gst/zarrow_decoder.hpp"

#include <gst/audio/audio.h>

#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "core/play/pcm_stream.hpp"
#include "gst/zarrow_type_find.hpp"

GST_DEBUG_CATEGORY_STATIC(zarrow_dec_debug);
#define GST_CAT_DEFAULT zarrow_dec_debug

namespace zarrow::gst {

namespace {

// The largest file taken: the container states its sizes in 32 bits.
constexpr size_t kMaxFileBytes = std::numeric_limits<int32_t>::max();
// Bytes asked of upstream per pull while the file is read.
constexpr guint kPullBytes = 1 << 20;

// What the element holds for the file it plays, from READY to PAUSED and back.
struct Playback {
    std::vector<uint8_t> bytes; // the whole file
    PcmStream stream;
    bool loaded = false;        // the file is complete and the stream open
    bool started = false;       // stream-start, caps and tags have gone downstream
    bool segmentPending = true; // a segment event goes before the next buffer
    bool discont = true;        // the next buffer does not follow the one before
    GstSegment segment{};       // in time; position is the end of the last buffer pushed
    guint32 seqnum = 0;         // of the segment: the seek's that caused it
    bool decoding = false;      // the sink pad's task decodes (pulling: from the start; pushed: from EOS)
    GstClockTime duration = GST_CLOCK_TIME_NONE;
    int32_t rate = 0;
    int32_t channels = 0;

    Playback() { reset(); }
    void reset()
    {
        bytes.clear();
        bytes.shrink_to_fit();
        loaded = started = false;
        segmentPending = discont = true;
        gst_segment_init(&segment, GST_FORMAT_TIME);
        seqnum = gst_util_seqnum_next();
        decoding = false;
        duration = GST_CLOCK_TIME_NONE;
        rate = channels = 0;
    }
};

} // namespace

} // namespace zarrow::gst

struct GstZarrowDec {
    GstElement parent;
    GstPad* sinkpad;
    GstPad* srcpad;
    zarrow::gst::Playback* playback;
};

struct GstZarrowDecClass {
    GstElementClass parent_class;
};

G_DEFINE_TYPE(GstZarrowDec, gst_zarrow_dec, GST_TYPE_ELEMENT)

namespace zarrow::gst {

namespace {

GstZarrowDec* decoderOf(GstObject* parent) { return reinterpret_cast<GstZarrowDec*>(parent); }

GstStaticPadTemplate sinkTemplate =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("audio/x-zarrow"));
GstStaticPadTemplate srcTemplate = GST_STATIC_PAD_TEMPLATE(
    "src", GST_PAD_SRC, GST_PAD_SOMETIMES,
    GST_STATIC_CAPS("audio/x-raw, format = (string) S16LE, layout = (string) interleaved, "
                    "rate = (int) [ 1, MAX ], channels = (int) [ 1, 2 ]"));

GstClockTime timeOfSample(int64_t sample, int32_t rate)
{
    return gst_util_uint64_scale_int(static_cast<guint64>(sample), GST_SECOND, rate);
}

// The sample whose span holds this time: the last one stamped at or before it.
int64_t sampleAt(GstClockTime time, int32_t rate)
{
    auto sample = static_cast<int64_t>(gst_util_uint64_scale_int(time, rate, GST_SECOND));
    while (timeOfSample(sample + 1, rate) <= time)
        ++sample;
    return sample;
}

void postError(GstZarrowDec* self, const std::string& reason)
{
    GST_ELEMENT_ERROR(self, STREAM, DECODE, ("%s", reason.c_str()), (nullptr));
}

// Ends the decoding task after a flow other than OK: end-of-stream goes downstream, and a
// failure not yet reported (downstream's refusal) is posted as an error first.
void stopWithFlow(GstZarrowDec* self, GstFlowReturn flow, bool reported = false)
{
    Playback& p = *self->playback;
    GST_DEBUG_OBJECT(self, "pausing: %s", gst_flow_get_name(flow));
    gst_pad_pause_task(self->sinkpad);
    if (flow == GST_FLOW_FLUSHING || self->srcpad == nullptr)
        return;
    if (!reported && (flow == GST_FLOW_NOT_LINKED || flow < GST_FLOW_EOS))
        GST_ELEMENT_FLOW_ERROR(self, flow);
    GstEvent* eos = gst_event_new_eos();
    gst_event_set_seqnum(eos, p.seqnum);
    gst_pad_push_event(self->srcpad, eos);
}

// Appends bytes to the file; false (an error posted) when it grows too large.
bool appendBytes(GstZarrowDec* self, GstBuffer* buffer)
{
    Playback& p = *self->playback;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return false;
    bool ok = map.size <= kMaxFileBytes - p.bytes.size();
    if (ok) {
        try {
            p.bytes.insert(p.bytes.end(), map.data, map.data + map.size);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    gst_buffer_unmap(buffer, &map);
    if (!ok)
        postError(self, "The file is too large for a Zarrow file");
    return ok;
}

// Reads the whole file from upstream, which offers random access.
GstFlowReturn pullWholeFile(GstZarrowDec* self)
{
    for (guint64 offset = 0;;) {
        GstBuffer* buffer = nullptr;
        const GstFlowReturn flow = gst_pad_pull_range(self->sinkpad, offset, kPullBytes, &buffer);
        if (flow == GST_FLOW_EOS)
            return GST_FLOW_OK;
        if (flow != GST_FLOW_OK)
            return flow;
        const gsize size = gst_buffer_get_size(buffer);
        const bool appended = appendBytes(self, buffer);
        gst_buffer_unref(buffer);
        if (!appended)
            return GST_FLOW_ERROR;
        if (size < kPullBytes)
            return GST_FLOW_OK;
        offset += size;
    }
}

// Opens the stream at its own rate and channels; false (an error posted) when it cannot be played.
bool openStream(GstZarrowDec* self)
{
    Playback& p = *self->playback;
    const std::string failure = p.stream.open(p.bytes, PcmRequest{});
    if (!failure.empty() || p.stream.format().sampleRate <= 0) {
        postError(self, failure.empty() ? std::string("Bad file format") : failure);
        return false;
    }
    GST_OBJECT_LOCK(self);
    p.duration = timeOfSample(p.stream.format().sampleFrames, p.stream.format().sampleRate);
    p.loaded = true;
    GST_OBJECT_UNLOCK(self);
    return true;
}

// The formats the stream can be decoded to, the preferred first: its own channels before a mix
// down to mono, and within each its own rate before the lower steps.
GstCaps* offeredCaps(const StreamInfo& info)
{
    GstCaps* caps = gst_caps_new_empty();
    for (int channels = info.channels; channels >= 1; --channels)
        for (int step = info.streamRateShift; step >= 0; --step) {
            const int32_t rate = info.sampleRate >> (info.streamRateShift - step);
            if (rate > 0)
                gst_caps_append_structure(caps, gst_structure_new("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout",
                                                                  G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, rate,
                                                                  "channels", G_TYPE_INT, channels, nullptr));
        }
    return caps;
}

// The request that gives these caps' rate and channel count.
PcmRequest requestFor(const StreamInfo& info, int32_t rate, int32_t channels)
{
    PcmRequest request;
    for (int step = info.streamRateShift; step >= 0; --step)
        if ((info.sampleRate >> (info.streamRateShift - step)) == rate) {
            request.speed = step;
            break;
        }
    request.mono = channels == 1 && info.channels == 2;
    return request;
}

GstTagList* tagsOf(const StreamInfo& info, GstClockTime duration)
{
    GstTagList* tags = gst_tag_list_new(GST_TAG_AUDIO_CODEC, "Zarrow", GST_TAG_CONTAINER_FORMAT, "Zarrow", nullptr);
    // The stored name is bytes of the system that packed it: UTF-8 when it is that, else Latin-1.
    const std::string name(info.sourceName);
    gchar* title = g_utf8_validate(name.c_str(), -1, nullptr) ? g_strdup(name.c_str())
                                                                : g_convert(name.c_str(), -1, "UTF-8", "ISO-8859-1", nullptr, nullptr, nullptr);
    if (title != nullptr && title[0] != '\0')
        gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_TITLE, title, nullptr);
    g_free(title);
    if (GST_CLOCK_TIME_IS_VALID(duration) && duration > 0)
        gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_BITRATE,
                         static_cast<guint>(gst_util_uint64_scale(static_cast<guint64>(info.streamBytes) * 8, GST_SECOND, duration)),
                         nullptr);
    gst_tag_list_set_scope(tags, GST_TAG_SCOPE_GLOBAL);
    return tags;
}

gboolean srcEvent(GstPad* pad, GstObject* parent, GstEvent* event);
gboolean srcQuery(GstPad* pad, GstObject* parent, GstQuery* query);

// The source pad appears once the file is known to play, as a demuxer's does: an auto-plugging
// bin links it when it is added, before any data flows.
void addSourcePad(GstZarrowDec* self)
{
    GstPad* pad = gst_pad_new_from_static_template(&srcTemplate, "src");
    gst_pad_set_event_function(pad, srcEvent);
    gst_pad_set_query_function(pad, srcQuery);
    gst_pad_use_fixed_caps(pad);
    gst_pad_set_active(pad, TRUE);
    self->srcpad = pad;
    gst_element_add_pad(GST_ELEMENT(self), pad);
}

// Adds the source pad and sends stream-start, the negotiated caps and the tags, and reopens
// the stream at the rate and channel count downstream chose. False when no format suits
// downstream or the file fails.
bool startStream(GstZarrowDec* self)
{
    Playback& p = *self->playback;
    const StreamInfo& info = p.stream.info();
    addSourcePad(self);
    gchar* streamId = gst_pad_create_stream_id(self->srcpad, GST_ELEMENT(self), nullptr);
    GstEvent* start = gst_event_new_stream_start(streamId);
    g_free(streamId);
    gst_event_set_group_id(start, gst_util_group_id_next());
    gst_pad_push_event(self->srcpad, start);

    GstCaps* offered = offeredCaps(info);
    GstCaps* peer = gst_pad_peer_query_caps(self->srcpad, offered);
    GstCaps* caps = gst_caps_intersect_full(offered, peer, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(offered);
    gst_caps_unref(peer);
    if (gst_caps_is_empty(caps)) {
        gst_caps_unref(caps);
        GST_ELEMENT_ERROR(self, CORE, NEGOTIATION, (nullptr), ("downstream takes none of the stream's formats"));
        return false;
    }
    caps = gst_caps_fixate(caps);
    GstStructure* chosen = gst_caps_get_structure(caps, 0);
    gint rate = 0, channels = 0;
    gst_structure_get_int(chosen, "rate", &rate);
    gst_structure_get_int(chosen, "channels", &channels);
    const PcmRequest request = requestFor(info, rate, channels);
    if (request.speed != PcmRequest{}.speed || request.mono) {
        const std::string failure = p.stream.open(p.bytes, request);
        if (!failure.empty()) {
            gst_caps_unref(caps);
            postError(self, failure);
            return false;
        }
    }
    p.rate = p.stream.format().sampleRate;
    p.channels = p.stream.format().channels;
    const bool set = gst_pad_set_caps(self->srcpad, caps);
    gst_caps_unref(caps);
    if (!set) {
        GST_ELEMENT_ERROR(self, CORE, NEGOTIATION, (nullptr), ("downstream refused the caps it offered"));
        return false;
    }
    gst_pad_push_event(self->srcpad, gst_event_new_tag(tagsOf(p.stream.info(), p.duration)));
    gst_element_no_more_pads(GST_ELEMENT(self));
    p.started = true;
    return true;
}

// The next block as a buffer stamped with its time, or null at the end of the stream.
GstBuffer* nextBuffer(GstZarrowDec* self)
{
    Playback& p = *self->playback;
    const int64_t first = p.stream.position();
    const std::span<const int16_t> samples = p.stream.nextBlock();
    if (samples.empty())
        return nullptr;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, samples.size() * 2, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto value = static_cast<uint16_t>(samples[i]);
        map.data[2 * i] = static_cast<guint8>(value);
        map.data[2 * i + 1] = static_cast<guint8>(value >> 8);
    }
    gst_buffer_unmap(buffer, &map);
    const int64_t end = first + static_cast<int64_t>(samples.size()) / p.channels;
    GST_BUFFER_PTS(buffer) = timeOfSample(first, p.rate);
    GST_BUFFER_DURATION(buffer) = timeOfSample(end, p.rate) - GST_BUFFER_PTS(buffer);
    GST_BUFFER_OFFSET(buffer) = static_cast<guint64>(first);
    GST_BUFFER_OFFSET_END(buffer) = static_cast<guint64>(end);
    if (p.discont) {
        GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DISCONT);
        p.discont = false;
    }
    return buffer;
}

// The decoding task: sends stream-start, caps and tags first, then one block per call.
void decodeLoop(gpointer data)
{
    GstZarrowDec* self = decoderOf(GST_OBJECT_PARENT(data));
    Playback& p = *self->playback;
    if (!p.started && !startStream(self)) {
        stopWithFlow(self, GST_FLOW_NOT_NEGOTIATED, true);
        return;
    }
    if (p.segmentPending) {
        GstEvent* segment = gst_event_new_segment(&p.segment);
        gst_event_set_seqnum(segment, p.seqnum);
        gst_pad_push_event(self->srcpad, segment);
        p.segmentPending = false;
    }
    const bool pastStop = GST_CLOCK_TIME_IS_VALID(p.segment.stop) &&
                          timeOfSample(p.stream.position(), p.rate) >= p.segment.stop;
    GstBuffer* buffer = pastStop ? nullptr : nextBuffer(self);
    if (buffer == nullptr) {
        stopWithFlow(self, GST_FLOW_EOS);
        return;
    }
    GST_OBJECT_LOCK(self);
    p.segment.position = GST_BUFFER_PTS(buffer) + GST_BUFFER_DURATION(buffer);
    GST_OBJECT_UNLOCK(self);
    if (const GstFlowReturn flow = gst_pad_push(self->srcpad, buffer); flow != GST_FLOW_OK)
        stopWithFlow(self, flow);
}

// A seek by time: stops the task, starts the stream again at the frame holding the start time,
// and lets the task go on from there with a segment that begins at that frame.
gboolean seek(GstZarrowDec* self, GstEvent* event)
{
    Playback& p = *self->playback;
    gdouble rate = 1.0;
    GstFormat format = GST_FORMAT_UNDEFINED;
    GstSeekFlags flags = GST_SEEK_FLAG_NONE;
    GstSeekType startType = GST_SEEK_TYPE_NONE, stopType = GST_SEEK_TYPE_NONE;
    gint64 start = 0, stop = 0;
    gst_event_parse_seek(event, &rate, &format, &flags, &startType, &start, &stopType, &stop);
    GST_OBJECT_LOCK(self);
    const bool ready = p.loaded && p.started && p.decoding;
    GST_OBJECT_UNLOCK(self);
    if (format != GST_FORMAT_TIME || rate <= 0.0 || !ready) {
        GST_DEBUG_OBJECT(self, "refusing a seek: format %d, rate %f, ready %d", format, rate, ready);
        return FALSE;
    }
    const guint32 seqnum = gst_event_get_seqnum(event);
    const bool flush = (flags & GST_SEEK_FLAG_FLUSH) != 0;
    if (flush) {
        GstEvent* flushStart = gst_event_new_flush_start();
        gst_event_set_seqnum(flushStart, seqnum);
        gst_pad_push_event(self->srcpad, flushStart);
    } else {
        gst_pad_pause_task(self->sinkpad);
    }
    GST_PAD_STREAM_LOCK(self->sinkpad);

    GstSegment segment = p.segment;
    gst_segment_do_seek(&segment, rate, format, flags, startType, static_cast<guint64>(start), stopType,
                        static_cast<guint64>(stop), nullptr);
    bool ok = true;
    const int64_t first = p.stream.seekToSample(sampleAt(segment.start, p.rate), ok);
    GST_OBJECT_LOCK(self);
    segment.start = segment.time = segment.position = timeOfSample(first, p.rate);
    p.segment = segment;
    p.seqnum = seqnum;
    p.segmentPending = p.discont = true;
    GST_OBJECT_UNLOCK(self);
    GST_DEBUG_OBJECT(self, "seek to %" GST_TIME_FORMAT ": sample %" G_GINT64_FORMAT, GST_TIME_ARGS(segment.start), first);

    if (flush) {
        GstEvent* flushStop = gst_event_new_flush_stop(TRUE);
        gst_event_set_seqnum(flushStop, seqnum);
        gst_pad_push_event(self->srcpad, flushStop);
    }
    if (ok)
        gst_pad_start_task(self->sinkpad, decodeLoop, self->sinkpad, nullptr);
    else
        postError(self, "Sorry, not enough memory to play");
    GST_PAD_STREAM_UNLOCK(self->sinkpad);
    return ok;
}

gboolean srcEvent(GstPad* pad, GstObject* parent, GstEvent* event)
{
    if (GST_EVENT_TYPE(event) == GST_EVENT_SEEK) {
        const gboolean done = seek(decoderOf(parent), event);
        gst_event_unref(event);
        return done;
    }
    return gst_pad_event_default(pad, parent, event);
}

gboolean srcQuery(GstPad* pad, GstObject* parent, GstQuery* query)
{
    GstZarrowDec* self = decoderOf(parent);
    Playback& p = *self->playback;
    switch (GST_QUERY_TYPE(query)) {
    case GST_QUERY_DURATION: {
        GstFormat format;
        gst_query_parse_duration(query, &format, nullptr);
        GST_OBJECT_LOCK(self);
        const GstClockTime duration = p.duration;
        GST_OBJECT_UNLOCK(self);
        if (format != GST_FORMAT_TIME || !GST_CLOCK_TIME_IS_VALID(duration))
            return FALSE;
        gst_query_set_duration(query, GST_FORMAT_TIME, static_cast<gint64>(duration));
        return TRUE;
    }
    case GST_QUERY_POSITION: {
        GstFormat format;
        gst_query_parse_position(query, &format, nullptr);
        GST_OBJECT_LOCK(self);
        const GstClockTime position = p.loaded ? p.segment.position : GST_CLOCK_TIME_NONE;
        GST_OBJECT_UNLOCK(self);
        if (format != GST_FORMAT_TIME || !GST_CLOCK_TIME_IS_VALID(position))
            return FALSE;
        gst_query_set_position(query, GST_FORMAT_TIME, static_cast<gint64>(position));
        return TRUE;
    }
    case GST_QUERY_SEEKING: {
        GstFormat format;
        gst_query_parse_seeking(query, &format, nullptr, nullptr, nullptr);
        GST_OBJECT_LOCK(self);
        const GstClockTime duration = p.duration;
        GST_OBJECT_UNLOCK(self);
        const bool seekable = format == GST_FORMAT_TIME && GST_CLOCK_TIME_IS_VALID(duration);
        gst_query_set_seeking(query, format, seekable, 0, seekable ? static_cast<gint64>(duration) : -1);
        return TRUE;
    }
    default: return gst_pad_query_default(pad, parent, query);
    }
}

// Push mode: the bytes are gathered until upstream's end of stream; a task on the sink pad
// decodes them then.
GstFlowReturn sinkChain(GstPad*, GstObject* parent, GstBuffer* buffer)
{
    const bool appended = appendBytes(decoderOf(parent), buffer);
    gst_buffer_unref(buffer);
    return appended ? GST_FLOW_OK : GST_FLOW_ERROR;
}

gboolean sinkEvent(GstPad* pad, GstObject* parent, GstEvent* event)
{
    GstZarrowDec* self = decoderOf(parent);
    Playback& p = *self->playback;
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_CAPS:
    case GST_EVENT_SEGMENT:
    case GST_EVENT_STREAM_START: // the source pad sends its own
        gst_event_unref(event);
        return TRUE;
    case GST_EVENT_EOS:
        gst_event_unref(event);
        if (p.decoding)
            return TRUE;
        if (!openStream(self))
            return TRUE; // the error is posted
        GST_OBJECT_LOCK(self);
        p.decoding = true;
        GST_OBJECT_UNLOCK(self);
        return gst_pad_start_task(pad, decodeLoop, pad, nullptr);
    default: return gst_pad_event_default(pad, parent, event);
    }
}

// The sink pad pulls the file itself where upstream allows it, else takes what is pushed.
gboolean sinkActivate(GstPad* pad, GstObject*)
{
    GstQuery* query = gst_query_new_scheduling();
    const bool pull = gst_pad_peer_query(pad, query) &&
                      gst_query_has_scheduling_mode_with_flags(query, GST_PAD_MODE_PULL, GST_SCHEDULING_FLAG_SEEKABLE);
    gst_query_unref(query);
    return gst_pad_activate_mode(pad, pull ? GST_PAD_MODE_PULL : GST_PAD_MODE_PUSH, TRUE);
}

gboolean sinkActivateMode(GstPad* pad, GstObject* parent, GstPadMode mode, gboolean active)
{
    GstZarrowDec* self = decoderOf(parent);
    if (!active)
        return gst_pad_stop_task(pad);
    if (mode != GST_PAD_MODE_PULL)
        return TRUE;
    // The file is read and checked here, so that a file that cannot be played fails the state
    // change (an auto-plugging bin then reports the error) instead of failing later in the task.
    if (!self->playback->loaded && (pullWholeFile(self) != GST_FLOW_OK || !openStream(self)))
        return FALSE;
    GST_OBJECT_LOCK(self);
    self->playback->decoding = true;
    GST_OBJECT_UNLOCK(self);
    return gst_pad_start_task(pad, decodeLoop, pad, nullptr);
}

GstStateChangeReturn changeState(GstElement* element, GstStateChange transition)
{
    GstZarrowDec* self = reinterpret_cast<GstZarrowDec*>(element);
    if (transition == GST_STATE_CHANGE_READY_TO_PAUSED)
        self->playback->reset();
    const GstStateChangeReturn result = GST_ELEMENT_CLASS(gst_zarrow_dec_parent_class)->change_state(element, transition);
    if (transition == GST_STATE_CHANGE_PAUSED_TO_READY) {
        self->playback->reset();
        if (self->srcpad != nullptr) {
            gst_element_remove_pad(element, self->srcpad);
            self->srcpad = nullptr;
        }
    }
    return result;
}

void finalize(GObject* object)
{
    delete reinterpret_cast<GstZarrowDec*>(object)->playback;
    G_OBJECT_CLASS(gst_zarrow_dec_parent_class)->finalize(object);
}

} // namespace

gboolean registerDecoder(GstPlugin* plugin)
{
    GST_DEBUG_CATEGORY_INIT(zarrow_dec_debug, "zarrowdec", 0, "Zarrow file decoder");
    return gst_element_register(plugin, "zarrowdec", GST_RANK_PRIMARY, gst_zarrow_dec_get_type());
}

} // namespace zarrow::gst

static void gst_zarrow_dec_class_init(GstZarrowDecClass* klass)
{
    GstElementClass* elementClass = GST_ELEMENT_CLASS(klass);
    G_OBJECT_CLASS(klass)->finalize = zarrow::gst::finalize;
    elementClass->change_state = zarrow::gst::changeState;
    gst_element_class_add_static_pad_template(elementClass, &zarrow::gst::sinkTemplate);
    gst_element_class_add_static_pad_template(elementClass, &zarrow::gst::srcTemplate);
    gst_element_class_set_static_metadata(elementClass, "Zarrow decoder", "Codec/Decoder/Audio",
                                          "Decodes Zarrow files (.zr) to 16-bit raw audio", "Zarrow Player");
}

static void gst_zarrow_dec_init(GstZarrowDec* self)
{
    self->playback = new zarrow::gst::Playback;
    self->sinkpad = gst_pad_new_from_static_template(&zarrow::gst::sinkTemplate, "sink");
    gst_pad_set_activate_function(self->sinkpad, zarrow::gst::sinkActivate);
    gst_pad_set_activatemode_function(self->sinkpad, zarrow::gst::sinkActivateMode);
    gst_pad_set_chain_function(self->sinkpad, zarrow::gst::sinkChain);
    gst_pad_set_event_function(self->sinkpad, zarrow::gst::sinkEvent);
    gst_element_add_pad(GST_ELEMENT(self), self->sinkpad);

    self->srcpad = nullptr; // added when the file is known to play
}
