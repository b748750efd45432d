// The web's audio device (web_output.cpp): an AudioContext and a script processor whose callback
// has the engine mix the next block into two float planes, then copies them out. The page's
// nuppeliko object, when there is one, shows the context's state and how much has been mixed.
mergeInto(LibraryManager.library, {
    $webAudio: {
        context: null,
        node: null,
        left: 0,  // the planes in the module's memory (byte addresses)
        right: 0,
        frames: 0,
        leftView: null,  // views on them, made again only when the memory grows
        rightView: null,

        // Writes a field of the page's state object; the node build has none.
        show: function(name, value) {
            if (typeof nuppeliko === 'object' && nuppeliko) {
                nuppeliko[name] = value;
            }
        },

        planes: function() {
            if (!webAudio.leftView || webAudio.leftView.buffer !== HEAPF32.buffer) {
                webAudio.leftView =
                    HEAPF32.subarray(webAudio.left >> 2, (webAudio.left >> 2) + webAudio.frames);
                webAudio.rightView =
                    HEAPF32.subarray(webAudio.right >> 2, (webAudio.right >> 2) + webAudio.frames);
            }
        },

        process: function(event) {
            var out = event.outputBuffer;
            var frames = Math.min(out.length, webAudio.frames);
            var mixed = _web_audio_render(frames);
            if (mixed < 0) {
                return;
            }
            // Copies as much as the block holds: all of it, as the processor was made for it.
            webAudio.planes();
            out.copyToChannel(webAudio.leftView, 0);
            out.copyToChannel(webAudio.rightView, 1);
            webAudio.show('audioFrames', mixed);
            webAudio.show('audioClock', _web_audio_clock());
        },
    },

    web_audio_open__deps: ['$webAudio'],
    web_audio_open: function(rate, frames, left, right, why, whyBytes) {
        function refuse(code, reason) {
            stringToUTF8(reason, why, whyBytes);
            return code;
        }
        var Context = typeof AudioContext === 'function' ? AudioContext :
            typeof webkitAudioContext === 'function'     ? webkitAudioContext :
                                                           null;
        if (!Context) {
            return refuse(3, 'this browser has no Web Audio');
        }
        // A context the page made in the user's click is allowed to play at once in every
        // browser; one made later may wait for the next click or key.
        var given = typeof nuppeliko === 'object' && nuppeliko ? nuppeliko.audioContext : null;
        var context;
        if (given instanceof Context && given.state !== 'closed' && given.sampleRate === rate) {
            context = given;
        } else {
            try {
                context = new Context({sampleRate: rate});
            } catch (error) {
                return refuse(3, 'Web Audio: ' + error.message);
            }
        }
        // The mix is made at one rate only; a context that ignored the rate asked is not used.
        if (context.sampleRate !== rate) {
            var found = context.sampleRate;
            context.close();
            return refuse(6, 'Web Audio runs at ' + found + ' Hz here, not at ' + rate + ' Hz');
        }
        var node;
        try {
            node = context.createScriptProcessor(frames, 0, 2);
        } catch (error) {
            context.close();
            return refuse(3, 'Web Audio: ' + error.message);
        }
        webAudio.context = context;
        webAudio.node = node;
        webAudio.left = left;
        webAudio.right = right;
        webAudio.frames = frames;
        webAudio.leftView = null;
        node.onaudioprocess = webAudio.process;
        node.connect(context.destination);
        context.onstatechange = function() { webAudio.show('audioState', context.state); };
        webAudio.show('audioContext', context);
        webAudio.show('audioRate', rate);
        webAudio.show('audioFrames', 0);
        webAudio.show('audioState', context.state);
        return 0;
    },

    web_audio_start__deps: ['$webAudio'],
    web_audio_start: function() {
        var context = webAudio.context;
        if (context && context.state === 'suspended') {
            // Without a gesture on the page the browser may wait for one; the page resumes it then.
            context.resume().catch(function(error) { err('Web Audio: ' + error.message); });
        }
    },

    web_audio_close__deps: ['$webAudio'],
    web_audio_close: function() {
        var context = webAudio.context;
        if (!context) {
            return;
        }
        webAudio.node.onaudioprocess = null;
        webAudio.node.disconnect();
        context.onstatechange = null;
        context.close();
        webAudio.context = null;
        webAudio.node = null;
        webAudio.leftView = webAudio.rightView = null;
        webAudio.show('audioContext', null);
        webAudio.show('audioState', 'closed');
    },
});
