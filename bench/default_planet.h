// The default planet as the benchmarks measure it: a new planet shader in a material's colour
// channel, its copy in the bump channel, drawn on the host's default sphere, in a host that has
// loaded the built module.
#pragma once

#include <benchmark/benchmark.h>

#include "standin/controls/controls.h"
#include "standin/host/host.h"
#include "standin/render/button_press.h"
#include "standin/render/material_view.h"
#include "standin/scene/planet_scene.h"

namespace standin {

struct DefaultPlanet {
  static constexpr int32_t kCopyToBump = 3002;

  DefaultPlanet() {
    ResetControls();
    host.Load(VERDANTA_PLUGIN_DIR);
    document = &host.AdoptDocument(NewPlanetScene());
    Node& material = *document->Materials().front();
    PressButton(*ChannelShadersOf(material).colour, kCopyToBump);
    shaders = ChannelShadersOf(material);
    view = ViewOf(SphereObjectFor(*document, material));
  }

  Host host;
  Document* document = nullptr;
  ChannelShaders shaders;
  SceneView view;
};

// One and two threads, timed by the clock on the wall: how the work scales.
inline void OneAndTwoThreads(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("threads")->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
}

}  // namespace standin
