// SPDX-License-Identifier: GPL-2.0-or-later
// The floor of a page made as runvq's is: a module built with the program's runtime options
// (exceptions, sleeps that yield to the browser, a growing memory, the file system) whose main
// puts one 320 x 200 picture on the canvas, scaled as the page scales it, and then sleeps. The
// page's start measured against this is what runvq's own code and files cost.
#include <emscripten.h>

#include <cstdint>
#include <vector>

// The picture put and drawn scaled, as the page's presenter does.
EM_JS(void, PutPicture, (const uint32_t* pixels), {
  const screen = document.getElementById('screen');
  screen.width = 960;
  screen.height = 720;
  const source = document.createElement('canvas');
  source.width = 320;
  source.height = 200;
  const context = source.getContext('2d');
  const frame = context.createImageData(320, 200);
  frame.data.set(HEAPU8.subarray(pixels, pixels + 320 * 200 * 4));
  context.putImageData(frame, 0, 0);
  screen.getContext('2d').drawImage(source, 0, 0, screen.width, screen.height);
});

int main() {
  std::vector<uint32_t> picture(320 * 200, 0xFF996633u);
  PutPicture(picture.data());
  emscripten_sleep(3600 * 1000);
}
