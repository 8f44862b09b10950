#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <vector>

namespace vimo {

namespace {
std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}
}  // namespace

struct VideoDecoder::Av {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    double timeBase = 0;
    int64_t startPts = AV_NOPTS_VALUE;
    // The source size and format the scaler was made for: a stream may change them mid-way.
    int srcW = 0, srcH = 0, srcFormat = -1;

    ~Av() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::filesystem::path& file, int width, int height,
                                                 std::string& error) {
    std::unique_ptr<VideoDecoder> d(new VideoDecoder());
    d->av_ = std::make_unique<Av>();
    Av& av = *d->av_;
    d->width_ = std::max(1, width);
    d->height_ = std::max(1, height);
    const std::string name = file.string();
    // The promotion's videos are MP4 files, so the MP4 reader is tried first: a file opened without a
    // reader named is shown to the probe of every container FFmpeg knows, and each probe brings in
    // pages of its own code (some of them in other libraries, a tracker-music reader's among them),
    // megabytes that stay resident for the rest of the process. Whatever that reader refuses is
    // probed as before.
    int rc = -1;
    if (const AVInputFormat* mp4 = av_find_input_format("mp4"))
        rc = avformat_open_input(&av.format, name.c_str(), mp4, nullptr);
    // An MP4 file's header states each stream's codec, its set-up, size and frame rate, so the
    // stream search (which decodes the first frames with a decoder of its own to fill in what a header
    // left out, another 1.3 MiB of pages and half the opening time) is only run on files the probe
    // had to read.
    const bool described = rc >= 0;
    if (rc < 0) rc = avformat_open_input(&av.format, name.c_str(), nullptr, nullptr);
    if (rc < 0) {
        error = "cannot open " + name + ": " + AvError(rc);
        return nullptr;
    }
    if (!described && (rc = avformat_find_stream_info(av.format, nullptr)) < 0) {
        error = "cannot read " + name + ": " + AvError(rc);
        return nullptr;
    }
    const AVCodec* codec = nullptr;
    av.stream = av_find_best_stream(av.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (av.stream < 0 || !codec) {
        error = name + " holds no video stream that can be decoded";
        return nullptr;
    }
    AVStream* stream = av.format->streams[av.stream];
    av.codec = avcodec_alloc_context3(codec);
    if (!av.codec || avcodec_parameters_to_context(av.codec, stream->codecpar) < 0 ||
        (rc = avcodec_open2(av.codec, codec, nullptr)) < 0) {
        error = "cannot start the " + std::string(codec->name) + " decoder for " + name;
        return nullptr;
    }
    av.packet = av_packet_alloc();
    av.frame = av_frame_alloc();
    if (!av.packet || !av.frame) {
        error = "out of memory opening " + name;
        return nullptr;
    }
    av.timeBase = av_q2d(stream->time_base);
    AVRational rate = av_guess_frame_rate(av.format, stream, nullptr);
    if (rate.num > 0 && rate.den > 0) {
        double fps = av_q2d(rate);
        if (std::isfinite(fps) && fps >= 1 && fps <= 240) d->frameRate_ = fps;
    }
    return d;
}

bool VideoDecoder::Probe(const std::filesystem::path& file, std::string& error) {
    auto d = Open(file, 16, 16, error);
    if (!d) return false;
    std::vector<uint8_t> rgba(16 * 16 * 4);
    double t = 0;
    if (d->Next(rgba.data(), t)) return true;
    error = d->error();
    return false;
}

VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Receive(uint8_t* rgba, double& seconds, bool& got) {
    Av& av = *av_;
    got = false;
    int rc = avcodec_receive_frame(av.codec, av.frame);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) {
        error_ = "decoding failed: " + AvError(rc);
        return false;
    }
    AVFrame* f = av.frame;
    if (f->width <= 0 || f->height <= 0) {
        av_frame_unref(f);
        return true;
    }
    if (!av.scaler || av.srcW != f->width || av.srcH != f->height || av.srcFormat != f->format) {
        av.scaler =
            sws_getCachedContext(av.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                 width_, height_, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        av.srcW = f->width, av.srcH = f->height, av.srcFormat = f->format;
        if (!av.scaler) {
            av_frame_unref(f);
            error_ = "cannot scale the video's frames";
            return false;
        }
    }
    uint8_t* dst[4] = {rgba, nullptr, nullptr, nullptr};
    int dstStride[4] = {width_ * 4, 0, 0, 0};
    sws_scale(av.scaler, f->data, f->linesize, 0, f->height, dst, dstStride);
    int64_t pts = f->best_effort_timestamp;
    av_frame_unref(f);
    double within;
    if (pts == AV_NOPTS_VALUE) {
        within = framesThisPass_ == 0 ? 0 : lastSeconds_ + 1.0 / frameRate_;
    } else {
        if (av.startPts == AV_NOPTS_VALUE) av.startPts = pts;
        within = static_cast<double>(pts - av.startPts) * av.timeBase;
        // Times never run backwards within a pass, whatever the file says.
        if (framesThisPass_ > 0 && within < lastSeconds_) within = lastSeconds_ + 1.0 / frameRate_;
    }
    lastSeconds_ = within;
    ++framesThisPass_;
    seconds = loopOffset_ + within;
    got = true;
    return true;
}

bool VideoDecoder::Restart() {
    Av& av = *av_;
    if (framesThisPass_ == 0) {
        error_ = "the video holds no frame";
        return false;
    }
    loopOffset_ += lastSeconds_ + 1.0 / frameRate_;
    framesThisPass_ = 0;
    lastSeconds_ = 0;
    draining_ = false;
    int rc = av_seek_frame(av.format, av.stream, av.startPts == AV_NOPTS_VALUE ? 0 : av.startPts,
                           AVSEEK_FLAG_BACKWARD);
    if (rc < 0) rc = avformat_seek_file(av.format, -1, INT64_MIN, 0, 0, 0);
    if (rc < 0) {
        error_ = "cannot go back to the start: " + AvError(rc);
        return false;
    }
    avcodec_flush_buffers(av.codec);
    return true;
}

bool VideoDecoder::Next(uint8_t* rgba, double& seconds) {
    if (!error_.empty()) return false;
    Av& av = *av_;
    // A bound on packets read without a frame coming out, so that a file of garbage ends.
    for (int guard = 0; guard < 10000; ++guard) {
        bool got = false;
        if (!Receive(rgba, seconds, got)) return false;
        if (got) return true;
        if (draining_) {
            // The decoder has given everything the file held: play it again.
            if (!Restart()) return false;
            continue;
        }
        int rc = av_read_frame(av.format, av.packet);
        if (rc < 0) {
            if (rc != AVERROR_EOF && framesThisPass_ == 0 && loopOffset_ == 0) {
                error_ = "reading failed: " + AvError(rc);
                return false;
            }
            avcodec_send_packet(av.codec, nullptr);
            draining_ = true;
            continue;
        }
        if (av.packet->stream_index == av.stream) {
            rc = avcodec_send_packet(av.codec, av.packet);
            if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA) {
                av_packet_unref(av.packet);
                error_ = "decoding failed: " + AvError(rc);
                return false;
            }
        }
        av_packet_unref(av.packet);
    }
    error_ = "no frame came out of the video";
    return false;
}

}  // namespace vimo
