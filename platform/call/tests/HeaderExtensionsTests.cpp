/*
 * These tests check MatchOfferedExtensions, a text-to-text function that fits the header extension
 * lines of an SDP answer to an offer. In each media section an extension is looked up by its URI
 * in the offer's section at the same position; it then takes the offer's id, or its line is
 * removed. The other lines must come back byte for byte, so the tests compare whole descriptions.
 */
#include <gtest/gtest.h>
#include <string>

#include "platform/call/gst/HeaderExtensions.h"

namespace {

// A browser's offer: transport-wide congestion control at 3, the orientation at 13 on the
// video only, and an extension of its own that the answer does not know.
const std::string Offer =
    "v=0\r\n"
    "o=- 1 2 IN IP4 127.0.0.1\r\n"
    "a=extmap-allow-mixed\r\n"
    "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\n"
    "a=extmap:1 urn:ietf:params:rtp-hdrext:ssrc-audio-level\r\n"
    "a=extmap:3 http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01\r\n"
    "m=video 9 UDP/TLS/RTP/SAVPF 96\r\n"
    "a=extmap:3 http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01\r\n"
    "a=extmap:13/sendrecv urn:3gpp:video-orientation\r\n"
    "a=extmap:5 http://www.webrtc.org/experiments/rtp-hdrext/playout-delay\r\n"
    "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\n";

// Sections pair up by position, not by media type: in the last case the fourth section is a video
// one, yet it does not borrow id 13 from the offer's only video section, and its extension goes.
TEST(HeaderExtensions, AnAnswerTakesTheOffersIdsAndLeavesOutWhatWasNotOffered) {
    struct Case {
        const char* name;
        std::string answer;
        std::string expected;
    };
    // In the first case id 3 has to change because the offer's video section already uses 3 for
    // another URI. The offer's own "/sendrecv" is not copied along with 13. In the second case the
    // orientation is removed from the audio section although the video section offers it, and
    // "7/recvonly" becomes "1/recvonly": only the number is replaced.
    const std::vector<Case> cases = {
        {"our orientation id becomes the offer's",
         "v=0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=rtpmap:111 OPUS/48000/2\r\n"
         "m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=rtpmap:96 VP8/90000\r\na=extmap:3 "
         "urn:3gpp:video-orientation\r\n"
         "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\n",
         "v=0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=rtpmap:111 OPUS/48000/2\r\n"
         "m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=rtpmap:96 VP8/90000\r\na=extmap:13 "
         "urn:3gpp:video-orientation\r\n"
         "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\n"},
        {"an extension the section does not offer goes, the answer's direction stays",
         "v=0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=extmap:3 urn:3gpp:video-orientation\r\n"
         "a=extmap:7/recvonly urn:ietf:params:rtp-hdrext:ssrc-audio-level\r\n"
         "m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=extmap:2 urn:ietf:params:rtp-hdrext:toffset\r\n",
         "v=0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=extmap:1/recvonly "
         "urn:ietf:params:rtp-hdrext:ssrc-audio-level\r\n"
         "m=video 9 UDP/TLS/RTP/SAVPF 96\r\n"},
        {"attributes after the URI and bare line ends are kept",
         "m=audio 9 X 111\nm=video 9 X 96\na=extmap:4 urn:3gpp:video-orientation x=1\n",
         "m=audio 9 X 111\nm=video 9 X 96\na=extmap:13 urn:3gpp:video-orientation x=1\n"},
        {"an answer without extensions is left as it is",
         "v=0\r\na=extmap-allow-mixed\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\n",
         "v=0\r\na=extmap-allow-mixed\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\n"},
        {"a section the offer does not have offers nothing",
         "m=audio 9 X 1\nm=video 9 X 2\nm=application 9 X 3\nm=video 9 X 4\na=extmap:3 "
         "urn:3gpp:video-orientation\n",
         "m=audio 9 X 1\nm=video 9 X 2\nm=application 9 X 3\nm=video 9 X 4\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call::Gst::MatchOfferedExtensions(c.answer, Offer), c.expected) << c.name;
}

TEST(HeaderExtensions, MalformedLinesNeitherCrashNorMatch) {
    // Only the last line is a usable offer: the others lack both parts, the URI, or the id.
    const std::string offer = "m=video 9 X 96\na=extmap:\na=extmap:5\na=extmap: urn:x\na=extmap:6 urn:y\n";
    // "urn:y" moves from 1 to 6. "urn:x" goes, since an offer line without an id offers nothing.
    // The answer's own empty extmap line has no URI to look up and stays as it is.
    EXPECT_EQ(Call::Gst::MatchOfferedExtensions(
                  "m=video 9 X 96\na=extmap:1 urn:y\na=extmap:2 urn:x\na=extmap:\n", offer),
              "m=video 9 X 96\na=extmap:6 urn:y\na=extmap:\n");
    EXPECT_EQ(Call::Gst::MatchOfferedExtensions("", offer), "");
    // With an empty offer this line, which stands outside any media section, is kept, unlike the
    // lines inside a section whose URI is not offered.
    EXPECT_EQ(Call::Gst::MatchOfferedExtensions("a=extmap:1 urn:y\n", ""), "a=extmap:1 urn:y\n");
}

} // namespace
