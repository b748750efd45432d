// The player on the page, before the module starts (emscripten's --pre-js): its one argument is
// the production's folder in the data file, and once main has returned the page's state object
// says so with the exit status. Main returns long after the first call has given the browser
// its turn (ASYNCIFY), so the return is taken from Asyncify's last rewind.
Module['arguments'] = Module['arguments'] || ['/production'];

Module['preRun'] = [].concat(Module['preRun'] || [], [function() {
  var main = Module['_main'];
  function ended(status) {
    if (typeof nuppeliko === 'object') {
      nuppeliko.exitStatus = status;
      nuppeliko.state = 'ended';
    }
  }
  Module['_main'] = function(argc, argv) {
    var status = main(argc, argv);
    if (Asyncify.currData) {
      Asyncify.whenDone().then(ended);
    } else {
      ended(status);
    }
    return status;
  };
}]);
