// The --input script: what a line means, and bad lines refused with their line number.
#include <gtest/gtest.h>

#include <sstream>

#include "app/InputScript.h"
#include "engine/platform/Input.h"
#include "tests/support/GameHarness.h"

// Each text is parsed under the source name "s", so an expected message starts with "s:" and the
// line at fault. Blank lines count: the text that opens with two newlines is refused at s:3.
TEST(InputScript, BadLinesAreRefusedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"{\"frame\":1,\"event\":\"down\",\"x\":1,\"y\":2}\nnot json\n", "s:2: not JSON"},
        {"{\"event\":\"down\",\"x\":1,\"y\":2}", "s:1: \"frame\""},
        {"{\"frame\":-3,\"event\":\"up\",\"x\":1,\"y\":2}", "s:1: \"frame\""},
        {"{\"frame\":1,\"event\":\"down\",\"x\":\"left\",\"y\":2}", "s:1: \"down\" needs \"x\" and \"y\""},
        {"\n\n{\"frame\":1,\"event\":\"key\",\"key\":\"Esacpe\"}", "s:3: \"Esacpe\" is not an SDL key name"},
        {"{\"frame\":1,\"event\":\"focus\",\"on\":\"no\"}", "s:1: \"focus\" needs \"on\""},
        {"{\"frame\":1,\"event\":\"resize\",\"w\":0,\"h\":500}", "s:1: \"resize\" needs \"w\" and \"h\""},
        {"{\"frame\":1,\"event\":\"drop\"}", "s:1: \"drop\" needs \"path\""},
        {"{\"frame\":1,\"event\":\"jump\"}", "s:1: unknown event \"jump\""},
        {"[1,2]", "s:1: a line must be one JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new script for each case, so that empty() below speaks of this text alone.
        InputScript script;
        std::istringstream in(c.text);
        std::string error;
        EXPECT_FALSE(script.parse(in, "s", error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(script.empty()) << "nothing of a bad script is kept";
    }
}

// Events reach Input at the start of their frame; a "key" is let go in the next frame.
TEST(InputScript, EventsArriveInTheirFrames) {
    GameHarness h;
    InputScript script;
    // The frame 2 line stands before the frame 1 line: events go by their frame number, not by
    // their place in the text.
    std::istringstream in(
        "{\"frame\":2,\"event\":\"key\",\"key\":\"escape\"}\n"
        "{\"frame\":1,\"event\":\"down\",\"x\":10,\"y\":20}\n"
        "{\"frame\":3,\"event\":\"resize\",\"w\":960,\"h\":540}\n"
        "{\"frame\":3,\"event\":\"drop\",\"path\":\"/tmp/face.png\"}\n");
    std::string error;
    ASSERT_TRUE(script.parse(in, "s", error)) << error;
    engine::Input& input = h.input();
    for (int frame = 0; frame <= 3; ++frame) {
        // Feed comes before the step, so the checks after it see the input of this same frame.
        script.feed(frame, h.window(), h.world());
        h.step();
        // True in frame 1 alone although the script has no "up": this is the moment of the press,
        // not a held finger.
        EXPECT_EQ(input.pointerDown(), frame == 1);
        EXPECT_EQ(input.keyHeld("Escape"), frame == 2) << "frame " << frame;
        EXPECT_EQ(input.droppedFiles().size(), frame == 3 ? 1u : 0u);
    }
    // Read after frame 3, so the position set in frame 1 must also outlast the resize.
    EXPECT_EQ(input.pointerPosition(), engine::vec2(10, 20));
    EXPECT_EQ(input.screenWidth(), 960);
    EXPECT_EQ(input.screenHeight(), 540);
}
