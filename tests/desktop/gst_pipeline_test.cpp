// zarrowdec inside a pipeline of this process: seeks by time, the duration and position
// queries, the title tag, with the sound compared with the decoder's own, and the errors of
// files it refuses.

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/container/container_header.hpp"
#include "core/decoder/decoder_state.hpp"
#include "core/settings/player_settings.hpp"
#include "core/unpack/sample_conversion.hpp"
#include "desktop/desktop_support.hpp"

namespace zarrow::test {
namespace {

// Six frames at the 32768 sample frames of kFrameLength, less the third that zarrowFile leaves out
// of the last, give 196608 - 10922 = 185686 sample frames, which is kEnd, about 4.21 s at 44100
// Hz.
constexpr int kFrames = 6;
// decodedFrom and timeOf both count a frame as this many sample frames, so 2.5 frames is sample
// 81920, or 1857596371 ns after the integer scaling in timeOfSample.
constexpr int kFrameLength = 32768; // stereo 44100 Hz stream at its own rate
// Two channels, band layout 2, rate step 2; 11025 << 2 is the 44100 the header states, so the
// stream plays at its own rate.
const StreamCase kStream{2, 2, 2, 44100};

// What a fresh decoder gives from `frame` to the end of the stream, as 16-bit samples.
std::vector<int16_t> decodedFrom(const std::vector<uint8_t>& file, int32_t frame)
{
    StreamInfo info;
    // EXPECT rather than ASSERT because gtest's ASSERT can only return from a void function; a
    // failed parse is reported and decoding still goes on.
    EXPECT_EQ(parseContainerHeader(file, info), HeaderResult::Ok);
    DecoderState decoder;
    NoiseSeed seed;
    int32_t rateShift = info.streamRateShift;
    // The stream's rate shift goes into both shift arguments, so the reference is decoded at the
    // stream's own rate, as the pipeline plays it with no rate requested.
    EXPECT_EQ(decoder.decoderSetUp({info.streamData, size_t(info.streamBytes)}, info.sampleFrames, info.streamRateShift,
                                   rateShift, info.channels, false, info.bandLayout, seed),
              kSetUpOk);
    // The seek test compares zarrowdec's output with these samples, so it only passes if zarrowdec
    // decodes with the bands a default PlayerSettings holds.
    decoder.updateEqualizer(PlayerSettings{}.equalizer.bands);
    decoder.decoderSeek(frame);
    std::vector<int16_t> samples;
    for (int64_t f = frame; f < decoder.frameCount; ++f) {
        const int32_t* block = decoder.decodeFrame();
        // The last frame is shorter. With the 185686 sample frames of kEnd, frame 5 gives
        // min(32768, 185686 - 163840) = 21846 sample frames, times 2 channels = 43692 samples.
        const int64_t n = std::min<int64_t>(kFrameLength, info.sampleFrames - f * kFrameLength) * info.channels;
        for (int64_t i = 0; i < n; ++i)
            samples.push_back(static_cast<int16_t>(roundToPcm16(block[i])));
    }
    return samples;
}

// filesrc ! zarrowdec ! appsink, prerolled.
class Pipeline {
public:
    // Builds filesrc ! zarrowdec ! appsink from a launch line. The names dec and sink let the bin
    // be asked for both elements. sync=false lets appsink take buffers as fast as they come rather
    // than at clock pace.
    explicit Pipeline(const std::filesystem::path& file)
    {
        GError* error = nullptr;
        pipeline_ = gst_parse_launch(("filesrc location=\"" + file.string() +
                                      "\" ! zarrowdec name=dec ! appsink name=sink sync=false").c_str(),
                                     &error);
        EXPECT_EQ(error, nullptr) << (error ? error->message : "");
        // gst_bin_get_by_name returns a new reference, which is why the destructor unrefs both
        // elements besides the pipeline.
        decoder_ = gst_bin_get_by_name(GST_BIN(pipeline_), "dec");
        sink_ = gst_bin_get_by_name(GST_BIN(pipeline_), "sink");
        // Setting PAUSED prerolls: the first buffer reaches the sink and waits there. get_state
        // blocks until that async change ends, for at most 10 s, and must end in SUCCESS.
        gst_element_set_state(pipeline_, GST_STATE_PAUSED);
        EXPECT_EQ(gst_element_get_state(pipeline_, nullptr, nullptr, 10 * GST_SECOND), GST_STATE_CHANGE_SUCCESS);
    }
    ~Pipeline()
    {
        // The pipeline goes to NULL before the unrefs so that its streaming threads have stopped
        // before the elements are freed.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(sink_);
        gst_object_unref(decoder_);
        gst_object_unref(pipeline_);
    }

    bool seek(GstClockTime time)
    {
        // A flushing time seek drops the prerolled buffer and makes the pipeline preroll again.
        // The result is true only if the seek was taken and the new preroll ended within 10 s.
        const bool done = gst_element_seek_simple(pipeline_, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, static_cast<gint64>(time));
        return done && gst_element_get_state(pipeline_, nullptr, nullptr, 10 * GST_SECOND) == GST_STATE_CHANGE_SUCCESS;
    }

    // Plays to the end: the samples and the time stamp of the first buffer.
    std::vector<int16_t> playToEnd(GstClockTime& firstTime)
    {
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
        std::vector<int16_t> samples;
        firstTime = GST_CLOCK_TIME_NONE;
        // gst_app_sink_pull_sample blocks until a sample arrives and returns NULL at end of
        // stream, which ends the loop.
        while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink_))) {
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            // After a seek, the first buffer's PTS is where the decoder landed, which the seek
            // test compares with the frame's start.
            if (!GST_CLOCK_TIME_IS_VALID(firstTime))
                firstTime = GST_BUFFER_PTS(buffer);
            GstMapInfo map;
            gst_buffer_map(buffer, &map, GST_MAP_READ);
            // The bytes are read as little-endian 16-bit pairs; i + 1 < map.size drops an odd
            // trailing byte.
            for (size_t i = 0; i + 1 < map.size; i += 2)
                samples.push_back(static_cast<int16_t>(map.data[i] | map.data[i + 1] << 8));
            gst_buffer_unmap(buffer, &map);
            gst_sample_unref(sample);
        }
        return samples;
    }

    GstElement* decoder() const { return decoder_; }
    GstElement* pipeline() const { return pipeline_; }

private:
    GstElement* pipeline_ = nullptr;
    GstElement* decoder_ = nullptr;
    GstElement* sink_ = nullptr;
};

class GstZarrowPipeline : public ::testing::Test {
protected:
    // gst_init runs once for the suite, before any Pipeline is built.
    static void SetUpTestSuite() { gst_init(nullptr, nullptr); }
};

// The time stamp of a sample, and of a point `frames` frames into the stream.
GstClockTime timeOfSample(int64_t sample) { return gst_util_uint64_scale_int(static_cast<guint64>(sample), GST_SECOND, 44100); }
GstClockTime timeOf(double frames) { return timeOfSample(static_cast<int64_t>(frames * kFrameLength)); }
// The end of the stream: zarrowFile leaves a third of the last frame out.
const GstClockTime kEnd = timeOfSample(int64_t{kFrames} * kFrameLength - kFrameLength / 3);

// A seek lands on the start of the frame holding the time, and the sound from there is the
// decoder's from that frame.
TEST_F(GstZarrowPipeline, LandsOnTheFrameHoldingTheTimeAndGivesTheDecodersSoundFromThere)
{
    ZrFolder folder;
    const std::vector<uint8_t> file = streamFile(kStream, kFrames);
    writeBytes(folder / "in.zr", file);
    const struct {
        double at; // in frames
        int32_t frame;
    } cases[] = {{0.0, 0}, {2.5, 2}, {3.0, 3}, {3.9999, 3}, {5.2, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE("seek to frame " + std::to_string(c.at));
        // A fresh pipeline for each case, so every seek starts from a preroll at time 0.
        Pipeline pipeline(folder / "in.zr");
        ASSERT_TRUE(pipeline.seek(timeOf(c.at)));
        GstClockTime first = 0;
        const std::vector<int16_t> got = pipeline.playToEnd(first);
        EXPECT_EQ(first, timeOf(c.frame));
        const std::vector<int16_t> expected = decodedFrom(file, c.frame);
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(got == expected) << got.size() << " samples, expected " << expected.size();
        gint64 position = 0;
        EXPECT_TRUE(gst_element_query_position(pipeline.decoder(), GST_FORMAT_TIME, &position));
        // After playing to the end, the decoder's position is the stream's end, kEnd, whatever the
        // seek target was.
        EXPECT_EQ(position, static_cast<gint64>(kEnd));
    }
}

TEST_F(GstZarrowPipeline, DurationPositionAndTitleAreAnswered)
{
    ZrFolder folder;
    // The source name is in Latin-1; the title tag at the end of this test must carry it converted
    // to UTF-8.
    writeBytes(folder / "in.zr", streamFile(kStream, kFrames, "Night \xE9t\xE9.wav")); // Latin-1 é
    Pipeline pipeline(folder / "in.zr");
    gint64 duration = 0;
    ASSERT_TRUE(gst_element_query_duration(pipeline.pipeline(), GST_FORMAT_TIME, &duration));
    EXPECT_EQ(duration, static_cast<gint64>(kEnd));
    gint64 position = -1;
    ASSERT_TRUE(gst_element_query_position(pipeline.decoder(), GST_FORMAT_TIME, &position));
    // Having sent out frame 0, the decoder's position is the end of that frame: 32768 / 44100,
    // about 0.743 s.
    EXPECT_EQ(position, static_cast<gint64>(timeOf(1))); // the first frame waits in the sink

    GstQuery* seeking = gst_query_new_seeking(GST_FORMAT_TIME);
    ASSERT_TRUE(gst_element_query(pipeline.pipeline(), seeking));
    gboolean seekable = FALSE;
    gst_query_parse_seeking(seeking, nullptr, &seekable, nullptr, nullptr);
    gst_query_unref(seeking);
    EXPECT_TRUE(seekable);

    gchar* title = nullptr;
    GstBus* bus = gst_element_get_bus(pipeline.pipeline());
    // gst_bus_pop_filtered does not block, so this drains the tag messages that preroll posted.
    // Only the first title found is kept, and every tag list is still unreffed.
    while (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_TAG)) {
        GstTagList* tags = nullptr;
        gst_message_parse_tag(message, &tags);
        if (title == nullptr)
            gst_tag_list_get_string(tags, GST_TAG_TITLE, &title);
        gst_tag_list_unref(tags);
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "Night \xC3\xA9t\xC3\xA9.wav");
    g_free(title);
}

// The error message of a refused file, whether zarrowdec pulls the file or is pushed it.
TEST_F(GstZarrowPipeline, RefusedFilesGiveAnErrorMessage)
{
    ZrFolder folder;
    int checked = 0;
    for (const RefusedFile& file : refusedFiles())
        for (const std::string feed : {" ! ", " ! queue ! "}) {
            SCOPED_TRACE(file.name + (feed.size() > 3 ? ", pushed" : ", pulled"));
            writeBytes(folder / "bad.zr", file.bytes);
            GError* error = nullptr;
            GstElement* pipeline = gst_parse_launch(
                ("filesrc location=\"" + (folder / "bad.zr").string() + "\"" + feed + "zarrowdec name=dec ! fakesink").c_str(), &error);
            ASSERT_EQ(error, nullptr);
            gst_element_set_state(pipeline, GST_STATE_PLAYING);
            GstBus* bus = gst_element_get_bus(pipeline);
            // An EOS here would mean the file played as if accepted, so only an ERROR message
            // passes the next check.
            GstMessage* message = gst_bus_timed_pop_filtered(
                bus, 10 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS));
            ASSERT_NE(message, nullptr) << "neither an error nor the end within 10 s";
            ASSERT_EQ(GST_MESSAGE_TYPE(message), GST_MESSAGE_ERROR);
            GError* reported = nullptr;
            gst_message_parse_error(message, &reported, nullptr);
            EXPECT_STREQ(reported->message, file.reason.c_str());
            EXPECT_TRUE(g_error_matches(reported, GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE));
            // The error must come from zarrowdec, named dec, and not from filesrc or the sink.
            EXPECT_STREQ(GST_OBJECT_NAME(GST_MESSAGE_SRC(message)), "dec");
            g_error_free(reported);
            gst_message_unref(message);
            gst_object_unref(bus);
            // Back to NULL before the unref, as in Pipeline's destructor.
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
            ++checked;
        }
    EXPECT_EQ(checked, 10);
}

} // namespace
} // namespace zarrow::test
