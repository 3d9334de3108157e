// Page helpers the SDL audio driver calls, pulled into the build through one function.
mergeInto(LibraryManager.library, {
  sky_web_js_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  sky_web_js_deps: function() {},
});
