// The headless runner under node (build/web-sim/salon.js): its WebAssembly
// is read from the file beside it, never fetched. Node 18 and later have a
// built-in fetch, which emscripten 3.1.6's loader would take for a browser's
// and use on a file path.
if (typeof process === 'object' && typeof require === 'function' && !Module['wasmBinary']) {
  Module['wasmBinary'] = require('fs').readFileSync(require('path').join(__dirname, 'salon.wasm'));
}
