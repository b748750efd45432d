// The page around the player. It reads the query string into window.nuppeliko before the module
// starts, shows the start screen (Play is the user's gesture that full screen and sound need),
// lays the engine's message boxes over the canvas, and says on the status line when the player
// cannot load or has ended. The engine reads and writes window.nuppeliko; nothing here calls
// into the module.
(function() {
'use strict';

// The sizes the page picks from for the window when the query names none: the setup dialog's
// resolutions, largest first.
const windowSizes = [
    [1600, 1200],
    [1600, 1024],
    [1280, 1024],
    [1024, 768],
    [800, 600],
    [640, 480],
];
const largestSide = 8192;

const query = new URLSearchParams(window.location.search);
const element = (id) => document.getElementById(id);
const canvas = element('canvas');
const startScreen = element('start');
const statusLine = element('status');

function readSize(text) {
    const match = /^(\d{1,5})x(\d{1,5})$/.exec(text || '');
    if (!match) {
        return null;
    }
    const width = Number(match[1]);
    const height = Number(match[2]);
    if (width < 1 || height < 1 || width > largestSide || height > largestSide) {
        return null;
    }
    return {width: width, height: height};
}

// The largest size that fits the window below the status line; the smallest otherwise.
function sizeForWindow() {
    const room = {width: window.innerWidth, height: window.innerHeight - 40};
    const fits = windowSizes.find(([w, h]) => w <= room.width && h <= room.height);
    const [width, height] = fits || windowSizes[windowSizes.length - 1];
    return {width: width, height: height};
}

function readStep(text) {
    const step = Number(text);
    return text !== null && Number.isFinite(step) && step > 0 ? step : null;
}

function readHold(text) {
    return (text || '')
        .split(',')
        .filter((item) => item.trim() !== '')
        .map(Number)
        .filter(Number.isFinite);
}

function showStatus(text, failed) {
    statusLine.textContent = text;
    statusLine.classList.toggle('failed', Boolean(failed));
}

// The first failure is the one to read; what follows from it is only logged.
let failure = null;
function fail(text) {
    if (failure === null) {
        failure = text;
        showStatus(text, true);
    }
    console.error(text);
}

// The engine's last line on standard error: the reason of a failed start-up that shows no box.
let lastErrorLine = '';

const askedSize = query.get('size');
const size = readSize(askedSize) || sizeForWindow();
if (askedSize !== null && !readSize(askedSize)) {
    fail(`The size "${askedSize}" is not WIDTHxHEIGHT: playing at ${size.width}x${size.height}.`);
}
canvas.width = size.width;
canvas.height = size.height;

// Written by the page and the engine; "state" and "exitStatus" update the status line.
let state = 'start';
let exitStatus = null;
const nuppeliko = {
    step: readStep(query.get('step')),
    hold: readHold(query.get('hold')),
    autoplay: query.get('autoplay') === '1',
    sound: query.get('sound') !== '0',
    size: `${size.width}x${size.height}`,
    choice: null,
    frames: 0,
    frameTimes: [],
    clock: 0,
    audioFrames: 0,
    audioRate: 0,
    audioState: null,
    audioContext: null,
    message: null,
    held: null,
    resume: function() {},
    showMessage: showMessage,
};
Object.defineProperty(nuppeliko, 'state', {
    enumerable: true,
    get: () => state,
    set: (value) => {
        state = value;
        showState();
    },
});
Object.defineProperty(nuppeliko, 'exitStatus', {
    enumerable: true,
    get: () => exitStatus,
    set: (value) => {
        exitStatus = value;
        showState();
    },
});
window.nuppeliko = nuppeliko;

function showState() {
    if (state === 'ended') {
        const failed = exitStatus !== null && exitStatus !== 0;
        const status = exitStatus === null ? '' : ` (exit status ${exitStatus})`;
        const why = failed && lastErrorLine ? `: ${lastErrorLine}` : '';
        const ended = `The production has ended${status}${why}. Reload the page to play it again.`;
        showStatus(failure === null ? ended : `${failure} ${ended}`, failed || failure !== null);
        startScreen.hidden = true;
        if (document.fullscreenElement) {
            document.exitFullscreen().catch(() => {});
        }
    } else if (state === 'playing' && failure === null) {
        showStatus('');
    }
}

// The engine's context asks for a gesture before it plays; any click or key of the page is one.
function resumeAudio() {
    const context = nuppeliko.audioContext;
    if (context && context.state === 'suspended') {
        context.resume().catch(() => {});
    }
}
document.addEventListener('pointerdown', resumeAudio, true);
document.addEventListener('keydown', resumeAudio, true);

// A context made inside the click plays at once in every browser; the engine takes it when it
// runs at the mixer's rate, and makes its own otherwise.
function openAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || nuppeliko.audioContext) {
        resumeAudio();
        return;
    }
    try {
        nuppeliko.audioContext = new Context({sampleRate: 44100});
    } catch (error) {
        console.error(`Web Audio: ${error.message}`);
    }
}

function hasWebGl2() {
    const context = document.createElement('canvas').getContext('webgl2');
    if (!context) {
        return false;
    }
    const loser = context.getExtension('WEBGL_lose_context');
    if (loser) {
        loser.loseContext();
    }
    return true;
}

// The worker of the page's head (shell.html) has made the first WebGL context, so that the
// browser's GPU side started while this thread loads the engine; where it could not tell (no
// OffscreenCanvas, no WebGL 2 in workers, no workers), the page asks itself once it has loaded.
function checkWebGl2() {
    const ask = () => {
        if (!hasWebGl2()) {
            fail('This browser offers no WebGL 2, which the player needs.');
        }
    };
    const askHere = () => {
        if (document.readyState === 'complete') {
            ask();
        } else {
            window.addEventListener('load', ask);
        }
    };
    const answered = window.nuppelikoGpuCheck;
    if (!answered || typeof answered.then !== 'function') {
        askHere();
        return;
    }
    answered.then((ok) => {
        if (!ok) {
            askHere();
        }
    });
}

// The start screen.
const fullscreenBox = element('fullscreen');
const soundBox = element('sound');
soundBox.checked = nuppeliko.sound;
element('resolution').textContent = nuppeliko.size;

function play() {
    if (nuppeliko.choice) {
        return;
    }
    const fullscreen = fullscreenBox.checked;
    nuppeliko.sound = soundBox.checked;
    nuppeliko.choice = {
        width: size.width,
        height: size.height,
        fullscreen: fullscreen,
        sound: nuppeliko.sound,
    };
    // Browsers grant full screen only inside the gesture; the engine finds it granted.
    if (fullscreen && canvas.requestFullscreen) {
        canvas.requestFullscreen().catch((error) => {
            console.error(`Full screen refused: ${error.message}`);
        });
    }
    if (nuppeliko.sound) {
        openAudio();
    }
    startScreen.hidden = true;
    canvas.focus();
}
element('choices').addEventListener('submit', (event) => {
    event.preventDefault();
    play();
});
// The engine's keys go to the canvas: clicking it gives it the focus back.
canvas.addEventListener('pointerdown', () => canvas.focus());

// The message box. It waits for one of its buttons and answers "ok", "yes" or "no"; the engine
// stays suspended meanwhile. Enter presses the button that has the focus (at first the first
// one), Escape the last one, as on the desktop.
const messageBox = element('message');
const messageButtons = {
    ok: element('message-ok'),
    yes: element('message-yes'),
    no: element('message-no'),
};
let answerMessage = null;
let messageAnswers = [];

function showMessage(caption, text, yesNo) {
    const shown = yesNo ? ['yes', 'no'] : ['ok'];
    nuppeliko.message = {caption: caption, text: text};
    console.log(`${caption}: ${text.replace(/[\r\n]/g, ' ')}`);
    element('message-caption').textContent = caption;
    element('message-text').textContent = text;
    for (const [name, button] of Object.entries(messageButtons)) {
        button.hidden = !shown.includes(name);
    }
    messageAnswers = shown;
    const before = state;
    const focused = document.activeElement;
    messageBox.hidden = false;
    messageButtons[shown[0]].focus();
    nuppeliko.state = 'message';
    return new Promise((resolve) => {
        answerMessage = (answer) => {
            answerMessage = null;
            messageBox.hidden = true;
            if (state === 'message') {
                nuppeliko.state = before;
            }
            if (focused && focused.focus) {
                focused.focus();
            }
            resolve(answer);
        };
    });
}

for (const [name, button] of Object.entries(messageButtons)) {
    button.addEventListener('click', () => {
        if (answerMessage) {
            answerMessage(name);
        }
    });
}
// While the box is up it takes every key before the engine's own listener (on the document, in
// its capture phase) sees one.
function takeBoxKeys(event) {
    if (!answerMessage) {
        return;
    }
    event.stopPropagation();
    if (event.type !== 'keydown') {
        return;
    }
    if (event.key === 'Escape') {
        event.preventDefault();
        answerMessage(messageAnswers[messageAnswers.length - 1]);
    } else if (event.key === 'Enter') {
        event.preventDefault();
        const focused = messageAnswers.find((name) => messageButtons[name] === event.target);
        answerMessage(focused || messageAnswers[0]);
    }
}
window.addEventListener('keydown', takeBoxKeys, true);
window.addEventListener('keyup', takeBoxKeys, true);

// The module: emscripten's loader reads its settings from window.Module.
window.Module = {
    canvas: canvas,
    arguments: ['/production'],
    print: (text) => console.log(text),
    printErr: (text) => {
        console.error(text);
        lastErrorLine = text;
    },
    // Emscripten's progress while the files load ("Downloading data... (3/9)"), then nothing.
    setStatus: (text) => {
        if (failure === null && state !== 'ended') {
            showStatus(/^Running/.test(text) ? '' : text);
        }
    },
    onAbort: (what) => {
        fail(`The player stopped: ${what === undefined ? 'aborted' : what}`);
    },
    onExit: (status) => {
        nuppeliko.exitStatus = status;
        nuppeliko.state = 'ended';
    },
};

// Emscripten ends the program by throwing its exit status; that is no failure.
function isExit(error) { return Boolean(error) && error.name === 'ExitStatus'; }

// A file of the site that does not load (the script, the wasm, the data file) ends up here.
window.addEventListener(
    'error',
    (event) => {
        if (event.target instanceof HTMLScriptElement) {
            fail(`The player cannot load: ${event.target.src} is missing.`);
        } else if (isExit(event.error)) {
            event.preventDefault();
        } else if (event.message) {
            fail(`The player failed: ${event.message.replace(/^Uncaught /, '')}`);
        }
    },
    true,
);
window.addEventListener('unhandledrejection', (event) => {
    const reason = event.reason;
    if (isExit(reason)) {
        event.preventDefault();
        return;
    }
    fail(`The player failed: ${reason && reason.message ? reason.message : reason}`);
});

checkWebGl2();
// Autoplay's sound context takes tens of milliseconds: it waits for the page's load event, by when
// the engine's script has started fetching its data file and compiling its wasm.
if (nuppeliko.autoplay) {
    window.addEventListener('load', play);
}
})();
