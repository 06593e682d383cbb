/*
 * Starts a real StudioServer on a free loopback port, running on its own thread over a session
 * that holds a new planet scene, then drives it over HTTP with an httplib client the way the page
 * would. SetUp posts a small colour view so the image tests get 48 by 32 frames, and the helpers
 * read /api/state and pick nodes and parameters out of its JSON. The tests cover the panel's
 * contents, refusals with 400, 403, 404, 413 and 415, undo grouped by stroke, saving, the preview
 * following edits, bakes, and two clients editing at once. TearDown stops the server before
 * joining its thread and drops the server before the session it was built on.
 */
#include "standin/studio/studio_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "standin/host/host.h"
#include "standin/scene/planet_scene.h"
#include "standin/scene/scene_file.h"
#include "standin/studio/page_files.h"
#include "standin/testing/host_fixture.h"
#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

using nlohmann::json;

class StudioServerTest : public HostFixture {
 protected:
  // The plugins load before the scene and server exist. Port 0 gives each test a free port. The
  // initial view is 48 by 32 colour without displacement, so a refined image is 48*32*3 = 4608
  // bytes.
  void SetUp() override {
    HostFixture::SetUp();
    host.Load(VerdantaPlugins());
    saved = folder.Path() / "saved.json";
    const std::string target = saved.string();
    session = std::make_unique<StudioSession>(
        NewPlanetScene(), SaveTarget{target, [target](const std::string& text) {
                                       std::ofstream(target, std::ios::binary) << text;
                                     }});
    server = std::make_unique<StudioServer>(*session, ReadPageFiles(VERDANTA_STUDIO_PAGE));
    port = server->Bind("127.0.0.1", 0);
    // Serve blocks until Stop, so it needs its own thread, and Bind must already have run.
    serving = std::thread([this] { server->Serve(); });
    ASSERT_EQ(Post("/api/view",
                   {{"channel", "colour"}, {"width", 48}, {"height", 32}, {"displacement", false}})
                  ->status,
              200);
  }

  // Serve only returns after Stop, so calling join first would hang; the server goes before the
  // session because it was constructed on that session.
  void TearDown() override {
    server->Stop();
    serving.join();
    server.reset();
    session.reset();
    HostFixture::TearDown();
  }

  // Each call gets a fresh client; the 30 second read timeout leaves room for requests that
  // render, such as images and bakes.
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30);
    return client;
  }

  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port); }

  // The server's own Origin is added only when a test gives none, so a test can send a foreign or
  // "null" Origin; the content type can be overridden to provoke 415.
  httplib::Result Post(const std::string& path, const std::string& body,
                       httplib::Headers headers = {}, const char* type = "application/json") {
    if (!headers.count("Origin")) headers.emplace("Origin", Origin());
    return Client().Post(path.c_str(), headers, body, type);
  }
  httplib::Result Post(const std::string& path, const json& body) {
    return Post(path, body.dump());
  }

  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  json State() {
    httplib::Result result = Client().Get("/api/state");
    EXPECT_EQ(result->status, 200);
    return json::parse(result->body);
  }

  // The pointer points into `state`, so `state` must outlive it; nullptr when no node has the key.
  static const json* FindNode(const json& state, const std::string& key) {
    for (const json& node : state["nodes"]) {
      if (node["key"] == key) return &node;
    }
    return nullptr;
  }

  // On a miss it records a failure and returns null JSON, so the caller's comparison fails instead
  // of crashing.
  static json Parameter(const json& node, const std::string& name) {
    for (const json& group : node["groups"]) {
      for (const json& parameter : group["parameters"]) {
        if (parameter["name"] == name) return parameter;
      }
    }
    ADD_FAILURE() << "no parameter " << name;
    return json();
  }

  json ColourParameter(const std::string& name) {
    return Parameter(*FindNode(State(), "color"), name);
  }

  // The next full-size image after `after`, skipping coarse passes.
  httplib::Result RefinedImage(uint64_t& after) {
    // Each request asks for an image newer than `after` and moves `after` to the sequence it got,
    // so a later call waits for something newer; a failed or non-200 answer is returned for the
    // caller's ASSERT.
    while (true) {
      httplib::Result image = Client().Get(("/api/image?after=" + std::to_string(after)).c_str());
      if (!image || image->status != 200) return image;
      after = std::stoull(image->get_header_value("X-Preview-Sequence"));
      if (image->get_header_value("X-Preview-Refined") == "1") return image;
    }
  }

  Host host;
  TemporaryFolder folder;
  std::filesystem::path saved;
  std::unique_ptr<StudioSession> session;
  std::unique_ptr<StudioServer> server;
  std::thread serving;
  int port = 0;
};

// A new planet scene has only the colour channel's node: the spline is hidden there, the scale
// defaults to 0.5 within 0.001 to 100, and Copy to Bump is enabled.
TEST_F(StudioServerTest, ServesThePanelTheModuleAnswersWithTheDescriptionsRanges) {
  const json state = State();
  ASSERT_EQ(state["nodes"].size(), 1u);
  const json& colour = state["nodes"][0];
  EXPECT_EQ(colour["key"], "color");
  EXPECT_EQ(Parameter(colour, "VERDANTA_HEIGHT_SPLINE")["hidden"], true);
  EXPECT_EQ(Parameter(colour, "VERDANTA_TERRAIN_GRADIENT")["hidden"], false);
  const json scale = Parameter(colour, "VERDANTA_TERRAIN_SCALE");
  EXPECT_EQ(scale["type"], "float");
  EXPECT_EQ(scale["value"], 0.5);
  EXPECT_EQ(scale["min"], 0.001);
  EXPECT_EQ(scale["max"], 100);
  EXPECT_EQ(Parameter(colour, "VERDANTA_COPY_TO_BUMP")["enabled"], true);
}

// In the bump copy the spline and gradient swap visibility, and the button is disabled, so
// pressing it there is refused with 400.
TEST_F(StudioServerTest, CopyToBumpAddsACopyWhosePanelShowsTheSplineInPlaceOfTheColour) {
  ASSERT_EQ(Post("/api/press", {{"node", "color"}, {"button", "VERDANTA_COPY_TO_BUMP"}})->status,
            200);
  const json state = State();
  const json* bump = FindNode(state, "bump");
  ASSERT_NE(bump, nullptr);
  EXPECT_EQ(Parameter(*bump, "VERDANTA_HEIGHT_SPLINE")["hidden"], false);
  EXPECT_EQ(Parameter(*bump, "VERDANTA_TERRAIN_GRADIENT")["hidden"], true);
  EXPECT_EQ(Parameter(*bump, "VERDANTA_COPY_TO_BUMP")["enabled"], false);
  EXPECT_EQ(Post("/api/press", {{"node", "bump"}, {"button", "VERDANTA_COPY_TO_BUMP"}})->status,
            400);
}

// The bodies cover malformed JSON, a non-object, a missing value, an overflowing number, wrong
// types, a fractional and a negative seed, values out of range, a button given a value, unknown
// parameters, an empty channel, and 100000-deep nesting.
TEST_F(StudioServerTest, RefusesBadValuesWithAMessageAndGoesOnServing) {
  const auto edit = [](const char* parameter, json value) {
    return json{{"node", "color"}, {"parameter", parameter}, {"value", value}}.dump();
  };
  for (const std::string& body : std::initializer_list<std::string>{
           "{\"node\": \"color\", ", "[1, 2]", R"({"node": "color", "parameter": "VERDANTA_SEED"})",
           R"({"node": "color", "parameter": "VERDANTA_SEED", "value": 1e999})",
           edit("VERDANTA_SEED", "seven"), edit("VERDANTA_SEED", 1.5), edit("VERDANTA_SEED", -1),
           edit("VERDANTA_TERRAIN_SCALE", 1000), edit("VERDANTA_CHILD_COLOR", json{0.5, 2, 0.5}),
           edit("VERDANTA_TERRAIN_GRADIENT", json{{"mode", 0}}),
           edit("VERDANTA_HEIGHT_SPLINE", json{{"knots", json::array()}}),
           edit("VERDANTA_COPY_TO_BUMP", true), edit("VERDANTA_NO_SUCH_THING", 1),
           R"({"node": "displacement", "parameter": "VERDANTA_SEED", "value": 7})",
           R"({"node": "color", "parameter": "VERDANTA_TERRAIN_GRADIENT", "value": )" +
               std::string(100000, '[') + std::string(100000, ']') + "}"}) {
    httplib::Result result = Post("/api/edit", body);
    ASSERT_TRUE(result) << body;
    EXPECT_EQ(result->status, 400) << body;
    // Every refusal must carry a non-empty message for the page.
    EXPECT_FALSE(json::parse(result->body)["error"].get<std::string>().empty()) << body;
  }
  // The seed still holds its default of 123 and there is nothing to undo, so no refusal changed
  // the scene or its history.
  EXPECT_EQ(ColourParameter("VERDANTA_SEED")["value"], 123);
  EXPECT_EQ(State()["canUndo"], false);
}

// A foreign Host, a cross-site fetch and a foreign or "null" Origin give 403, a non-JSON type
// gives 415, and 1 MiB plus one byte (1048577) gives 413; the seed changes only with the proper
// request.
TEST_F(StudioServerTest, RefusesRequestsNotAddressedToItOrFromAnotherPage) {
  EXPECT_EQ(Client().Get("/api/state", {{"Host", "evil.example:" + std::to_string(port)}})->status,
            403);
  EXPECT_EQ(Client().Get("/", {{"Host", "evil.example"}})->status, 403);
  EXPECT_EQ(
      Client().Get("/api/bake?map=colour&width=32", {{"Sec-Fetch-Site", "cross-site"}})->status,
      403);
  EXPECT_EQ(Client().Get("/api/state", {{"Sec-Fetch-Site", "same-origin"}})->status, 200);
  const std::string edit = R"({"node": "color", "parameter": "VERDANTA_SEED", "value": 7})";
  EXPECT_EQ(Post("/api/edit", edit, {{"Origin", "http://evil.example"}})->status, 403);
  EXPECT_EQ(Post("/api/edit", edit, {{"Origin", "null"}})->status, 403);
  EXPECT_EQ(Post("/api/edit", edit, {}, "text/plain")->status, 415);
  EXPECT_EQ(Post("/api/edit", std::string(StudioServer::kMaxBodyBytes + 1, ' '))->status, 413);
  EXPECT_EQ(ColourParameter("VERDANTA_SEED")["value"], 123);
  EXPECT_EQ(Post("/api/edit", edit)->status, 200);
  EXPECT_EQ(ColourParameter("VERDANTA_SEED")["value"], 7);
}

// The port is still held by the fixture's server, so Bind throws as documented.
TEST_F(StudioServerTest, ASecondStudioCannotTakeThePort) {
  StudioSession other(NewPlanetScene(), {});
  StudioServer second(other, ReadPageFiles(VERDANTA_STUDIO_PAGE));
  EXPECT_THROW(second.Bind("127.0.0.1", port), std::runtime_error);
}

// Only the page's files are served: parent paths, encoded dots, source files, a doubled slash and
// unknown API paths all give 404.
TEST_F(StudioServerTest, ServesThePageFilesAndNothingElse) {
  httplib::Result index = Client().Get("/");
  ASSERT_EQ(index->status, 200);
  EXPECT_NE(index->body.find("<html"), std::string::npos);
  EXPECT_EQ(Client().Get("/main.js")->status, 200);
  for (const char* path : {"/../CMakeLists.txt", "/%2e%2e/CMakeLists.txt", "/studio_server.cpp",
                           "//etc/passwd", "/api/nothing"}) {
    EXPECT_EQ(Client().Get(path)->status, 404) << path;
  }
}

// Undo reverses the press first (the bump node goes), then the edit (seed back to 123); redo
// reapplies only the edit, so the press is still redoable.
TEST_F(StudioServerTest, UndoAndRedoRestoreEditsAndPresses) {
  const json seven = {{"node", "color"}, {"parameter", "VERDANTA_SEED"}, {"value", 7}};
  ASSERT_EQ(Post("/api/edit", seven)->status, 200);
  ASSERT_EQ(Post("/api/press", {{"node", "color"}, {"button", "VERDANTA_COPY_TO_BUMP"}})->status,
            200);
  ASSERT_NE(FindNode(State(), "bump"), nullptr);
  ASSERT_EQ(Post("/api/undo", json::object())->status, 200);
  EXPECT_EQ(FindNode(State(), "bump"), nullptr);
  ASSERT_EQ(Post("/api/undo", json::object())->status, 200);
  EXPECT_EQ(ColourParameter("VERDANTA_SEED")["value"], 123);
  ASSERT_EQ(Post("/api/redo", json::object())->status, 200);
  EXPECT_EQ(ColourParameter("VERDANTA_SEED")["value"], 7);
  EXPECT_EQ(State()["canRedo"], true);
}

// Three edits sharing the stroke "slide-1" form one history step: one undo returns the scale to
// 0.5 and leaves nothing to undo.
TEST_F(StudioServerTest, SlidingOneParameterUndoesAsOneStep) {
  for (double scale : {0.6, 0.7, 0.8}) {
    ASSERT_EQ(Post("/api/edit", {{"node", "color"},
                                 {"parameter", "VERDANTA_TERRAIN_SCALE"},
                                 {"value", scale},
                                 {"stroke", "slide-1"}})
                  ->status,
              200);
  }
  ASSERT_EQ(Post("/api/undo", json::object())->status, 200);
  EXPECT_EQ(ColourParameter("VERDANTA_TERRAIN_SCALE")["value"], 0.5);
  EXPECT_EQ(State()["canUndo"], false);
}

// The saved file must match /api/scene byte for byte; the turn must reach the file, e.g. an axis
// starting at (1,0,0) after yaw 0.5 has x = cos 0.5 ≈ 0.878.
TEST_F(StudioServerTest, SavesTheWholeSceneAsTheCommandLineWritesIt) {
  ASSERT_EQ(Post("/api/turn", {{"yaw", 0.5}, {"pitch", -0.25}})->status, 200);
  ASSERT_EQ(Post("/api/save", json::object())->status, 200);
  std::ifstream file(saved, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), Client().Get("/api/scene")->body);
  const std::unique_ptr<Document> reloaded = LoadScene(saved);
  ASSERT_EQ(reloaded->Objects().size(), 1u);
  EXPECT_NE(reloaded->Objects().front()->globalMatrix.axis1.x, 1.0);
}

// `after` carries over, so the second wait is for a refined image newer than the first.
TEST_F(StudioServerTest, ThePreviewFollowsTheSeed) {
  uint64_t after = 0;
  httplib::Result before = RefinedImage(after);
  ASSERT_EQ(before->status, 200);
  EXPECT_EQ(before->body.size(), 48u * 32u * 3u);
  ASSERT_EQ(
      Post("/api/edit", {{"node", "color"}, {"parameter", "VERDANTA_SEED"}, {"value", 99}})->status,
      200);
  httplib::Result now = RefinedImage(after);
  ASSERT_EQ(now->status, 200);
  EXPECT_NE(now->body, before->body);
}

// The bump channel has no shader before Copy to Bump, so the image request answers 200 with a JSON
// error; frames before that answer are skipped by sequence.
TEST_F(StudioServerTest, AViewWhoseChannelHoldsNoShaderTellsWhy) {
  ASSERT_EQ(Post("/api/view",
                 {{"channel", "bump"}, {"width", 48}, {"height", 32}, {"displacement", false}})
                ->status,
            200);
  uint64_t after = 0;
  while (true) {
    httplib::Result image = Client().Get(("/api/image?after=" + std::to_string(after)).c_str());
    ASSERT_EQ(image->status, 200);
    if (image->get_header_value("Content-Type") == "application/json") {
      EXPECT_NE(json::parse(image->body)["error"].get<std::string>().find("Copy to Bump"),
                std::string::npos);
      return;
    }
    after = std::stoull(image->get_header_value("X-Preview-Sequence"));
  }
}

TEST_F(StudioServerTest, BakesMapsToDownload) {
  httplib::Result colour = Client().Get("/api/bake?map=colour&width=32");
  ASSERT_EQ(colour->status, 200);
  EXPECT_EQ(colour->get_header_value("Content-Type"), "image/png");
  // A PNG signature's bytes 1 to 3 read "PNG".
  EXPECT_EQ(colour->body.substr(1, 3), "PNG");
  EXPECT_EQ(Client().Get("/api/bake?map=height&width=32")->status, 400);  // no bump copy yet
  EXPECT_EQ(Client().Get("/api/bake?map=colour&width=999999")->status, 400);
  EXPECT_EQ(Client().Get("/api/bake?map=../../etc/passwd&width=32")->status, 400);
}

// At i = 0 and 10 each tab presses, and at i = 5 it undoes; answers go unchecked because either
// tab's request may be refused. Afterwards the scene must load, and the seed must be one a tab
// wrote or the default 123.
TEST_F(StudioServerTest, ConcurrencyTwoTabsEditingAtOnceLeaveOneWholeScene) {
  std::vector<std::thread> tabs;
  for (int tab = 0; tab < 2; ++tab) {
    tabs.emplace_back([this, tab] {
      for (int i = 0; i < 15; ++i) {
        Post("/api/edit",
             {{"node", "color"}, {"parameter", "VERDANTA_SEED"}, {"value", tab * 100 + i}});
        Post("/api/turn", {{"yaw", 0.01}, {"pitch", 0.0}});
        if (i % 5 == 0)
          Post(i % 10 ? "/api/undo" : "/api/press",
               {{"node", "color"}, {"button", "VERDANTA_COPY_TO_BUMP"}});
        Client().Get("/api/image?after=0");
      }
    });
  }
  for (std::thread& tab : tabs) tab.join();
  const std::string scene = Client().Get("/api/scene")->body;
  EXPECT_NO_THROW(LoadScene(json::parse(scene), "scene"));
  const int seed = ColourParameter("VERDANTA_SEED")["value"];
  EXPECT_TRUE((seed >= 0 && seed < 15) || (seed >= 100 && seed < 115) || seed == 123) << seed;
}

}  // namespace
}  // namespace standin
