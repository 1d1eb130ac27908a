// The page's start (linked into build/web/salon.js before the program):
// before main runs, the settings store's folder is mounted on the browser's
// storage (IndexedDB) and read back, and the content pack is fetched,
// unpacked and written where the game reads its content. index.html sets
// Module.arguments (the `salon play` command line) and Module.canvas.

var SALON_PREFS_DIR = '/home/web_user/.local/share/salon';  // where DefaultPrefsPath() points in the browser

Module['preRun'] = (Module['preRun'] || []).concat([function() {
  // The settings store: the gender turn and the mute choice survive a reload.
  FS.mkdirTree(SALON_PREFS_DIR);
  FS.mount(IDBFS, {}, SALON_PREFS_DIR);
  addRunDependency('salon-prefs');
  FS.syncfs(true, function(err) {
    if (err) console.warn('salon: the saved settings could not be read: ' + err);
    removeRunDependency('salon-prefs');
  });

  // The content: one pack, gzip-compressed (content.pack.gz; content.pack where the browser cannot unpack gzip).
  addRunDependency('salon-content');
  var gz = typeof DecompressionStream === 'function';
  fetch(gz ? 'content.pack.gz' : 'content.pack').then(function(response) {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    var body = gz ? response.body.pipeThrough(new DecompressionStream('gzip')) : response.body;
    return new Response(body).arrayBuffer();
  }).then(function(buffer) {
    // The pack: a JSON line {"root": dir, "files": [[path, bytes], ...]}, then the files' bytes in that order.
    var bytes = new Uint8Array(buffer);
    var eol = bytes.indexOf(10);
    var index = JSON.parse(new TextDecoder().decode(bytes.subarray(0, eol)));
    var at = eol + 1;
    index.files.forEach(function(entry) {
      var path = index.root + '/' + entry[0];
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes.subarray(at, at + entry[1]));
      at += entry[1];
    });
    removeRunDependency('salon-content');
  }).catch(function(err) {
    Module['printErr']('salon: the content could not be loaded: ' + err);
    if (Module['salonOnError']) Module['salonOnError']('the content could not be loaded: ' + err);
  });
}]);

// After each write of the settings store (engine/prefs): copy its folder to IndexedDB, one copy at a time.
Module['salonPersist'] = (function() {
  var running = false, again = false;
  function sync() {
    running = true;
    FS.syncfs(false, function(err) {
      if (err) console.warn('salon: the settings could not be saved: ' + err);
      running = false;
      if (again) { again = false; sync(); }
    });
  }
  return function() { if (running) again = true; else sync(); };
})();

// The hooks (app/web/PageHooks.cpp): the event stream, kept for the page and its tests.
Module['salonEvents'] = [];
Module['salonOnEvent'] = Module['salonOnEvent'] || function(line) {
  var e = JSON.parse(line);
  Module['salonEvents'].push(e);
  if (e.kind === 'screen') Module['salonLastScreen'] = e;
};
Module['onRuntimeInitialized'] = function() { Module['_salon_page_open_events'](); };

// Frame stepping for tests: with Module.salonStepBudget a number, only that many frames run, then the game waits.
Module['salonFramesRun'] = 0;
Module['preMainLoop'] = function() {
  if (typeof Module['salonStepBudget'] !== 'number') return true;
  if (Module['salonStepBudget'] <= 0) return false;
  Module['salonStepBudget']--;
  return true;
};
Module['postMainLoop'] = function() {
  Module['salonFramesRun']++;
  if (Module['salonFramesRun'] === 1 && Module['salonOnFirstFrame']) Module['salonOnFirstFrame']();
};
