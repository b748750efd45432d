#!/usr/bin/env node
// Drives a static site in headless chromium through chromedriver, following a plan of steps, and
// writes what it saw into OUT_DIR: report.json, and the canvas pictures the plan asks for.
//
//   node driver.js SITE_DIR PLAN.json OUT_DIR
//
// The plan is {"query": "step=40&autoplay=1", "steps": [...]}; each step is one of
//   {"wait": "JS expression", "timeout": ms}   until the expression is true in the page
//   {"canvas": "name.png"}                     the canvas as PNG (needs a preserved buffer)
//   {"value": "name", "js": "JS expression"}   the expression's value into the report's values
//   {"run": "JS statements"}                   run in the page, e.g. nuppeliko.resume()
//   {"sample": "name", "js": "JS expression", "while": "JS expression", "every": ms}
//                                              the values while the condition holds, as a list
//   {"key": "Escape"}                          a key pressed and released on the page
//   {"click": "CSS selector"}                  a click on an element
// report.json is {"ok", "error", "values", "console", "state"}: state is window.nuppeliko as
// JSON at the end or at the failing step. The same apart for programs that read no JSON:
// values/NAME (strings as they are, others as JSON), console.txt (a message a line), state.json
// and error.txt. The exit status is 0 when every step succeeded.
//
// Only node's own modules: the site is served on 127.0.0.1 with http, chromedriver is spoken to
// over its HTTP interface, and nothing waits on a fixed short deadline.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');

const chromium = process.env.NUPPELIKO_CHROMIUM || '/usr/bin/chromium';
const chromedriver = process.env.NUPPELIKO_CHROMEDRIVER || '/usr/bin/chromedriver';
const defaultWaitMs = 180000;

const contentTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.css': 'text/css',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
    '.json': 'application/json',
};

// Serves the folder's files, nothing above it.
function serve(root) {
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        let file = path.join(root, path.normalize(name));
        if (!file.startsWith(root)) {
            response.writeHead(403).end();
            return;
        }
        if (name.endsWith('/'))
            file = path.join(file, 'index.html');
        fs.readFile(file, (error, body) => {
            if (error) {
                response.writeHead(404).end();
                return;
            }
            const type = contentTypes[path.extname(file)] || 'application/octet-stream';
            response.writeHead(200, {'Content-Type': type, 'Cache-Control': 'no-store'}).end(body);
        });
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function freePort() {
    return new Promise((resolve, reject) => {
        const probe = net.createServer();
        probe.on('error', reject);
        probe.listen(0, '127.0.0.1', () => {
            const port = probe.address().port;
            probe.close(() => resolve(port));
        });
    });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// One HTTP request to 127.0.0.1:port with a JSON body; the answer's status and JSON.
function request(port, method, route, body) {
    const payload = body === undefined ? '' : JSON.stringify(body);
    return new Promise((resolve, reject) => {
        const outgoing = http.request(
            {
                host: '127.0.0.1',
                port,
                method,
                path: route,
                headers: {
                    'Content-Type': 'application/json',
                    'Content-Length': Buffer.byteLength(payload)
                },
            },
            (response) => {
                const chunks = [];
                response.on('data', (chunk) => chunks.push(chunk));
                response.on('end', () => {
                    try {
                        const json = JSON.parse(Buffer.concat(chunks).toString('utf8'));
                        resolve({status: response.statusCode, json});
                    } catch (error) {
                        reject(new Error(`${method} ${route} answered with no JSON`));
                    }
                });
            });
        outgoing.on('error', reject);
        outgoing.end(payload);
    });
}

// One WebDriver call: the value of the answer, or an error with the driver's message.
async function call(port, method, route, body) {
    const answer = await request(port, method, route, body);
    const value = answer.json.value;
    if (answer.status !== 200 || (value && value.error)) {
        throw new Error(
            `${method} ${route}: ${value ? value.error + ': ' + value.message : answer.status}`);
    }
    return value;
}

// Starts a program that answers on 127.0.0.1 once it is ready (`ready` resolves true); what it
// writes goes to the log.
async function startProgram(name, program, args, ready, log) {
    // In a process group of its own, so that stopping it stops its helpers as well.
    const child =
        childProcess.spawn(program, args, {stdio: ['ignore', 'pipe', 'pipe'], detached: true});
    // chromium's complaints about the missing D-Bus say nothing about the page.
    const keep = (data) => {
        const lines = data.toString().trim().split('\n').filter((line) => !/dbus/.test(line));
        log.push(...lines.map((line) => `${name}: ${line}`));
        log.splice(0, Math.max(0, log.length - 200));
    };
    child.stdout.on('data', keep);
    child.stderr.on('data', keep);
    child.exited = new Promise((resolve) => {
        child.on('exit', resolve);
        child.on('error', (error) => {
            log.push(`${name}: ${error.message}`);
            resolve(error.message);
        });
    });
    let status;
    child.exited.then((code) => {
        status = code;
    });
    for (;;) {
        if (status !== undefined)
            throw new Error(
                typeof status === 'string' ? `${name} could not start: ${status}` :
                                             `${name} exited with status ${status}`);
        if (await ready().catch(() => false))
            return child;
        await sleep(100);
    }
}

async function stopProgram(child) {
    if (!child)
        return;
    try {
        process.kill(-child.pid, 'SIGTERM');
    } catch (error) {
        // The group has gone already.
    }
    if (child.exitCode === null && child.signalCode === null)
        await child.exited;
}

// chromium's helpers may still be writing into the profile for a moment after it has exited.
async function removeProfile(profile) {
    for (let attempt = 0;; ++attempt) {
        try {
            fs.rmSync(profile, {recursive: true, force: true});
            return;
        } catch (error) {
            if (attempt === 100) {
                console.error(`driver.js: ${profile} stays: ${error.message}`);
                return;
            }
            await sleep(100);
        }
    }
}

// The page's status line when it reports a failure (class "failed"), else null.
const pageFailure =
    '(document.querySelector(\'#status.failed\') || {textContent: null}).textContent';

const keys = {
    Escape: '\uE00C',
    Enter: '\uE007',
    Space: ' ',
    ArrowLeft: '\uE012',
    ArrowRight: '\uE014'
};

class Page {
    constructor(port, session) {
        this.port = port;
        this.route = `/session/${session}`;
    }
    run(script, args = []) {
        return call(this.port, 'POST', `${this.route}/execute/sync`, {script, args});
    }
    evaluate(expression) { return this.run(`return (${expression});`); }
    // Polls the expression; a failure the page shows on its status line ends the wait at once.
    async waitFor(expression, timeout) {
        const until = Date.now() + timeout;
        for (;;) {
            const [met, failure] = await this.evaluate(`[!!(${expression}), ${pageFailure}]`);
            if (met)
                return;
            if (failure)
                throw new Error(`the page failed ("${failure}") while waiting for ${expression}`);
            if (Date.now() > until)
                throw new Error(`waited ${timeout} ms for ${expression}`);
            await sleep(50);
        }
    }
    // The expression's values, one per poll, as long as the condition holds.
    async sample(expression, condition, every, timeout) {
        const until = Date.now() + timeout;
        const values = [];
        for (;;) {
            const [holds, value] = await this.evaluate(`[!!(${condition}), ${expression}]`);
            if (!holds)
                return values;
            values.push(value);
            if (Date.now() > until)
                throw new Error(`${condition} still held after ${timeout} ms`);
            await sleep(every);
        }
    }
    async key(name) {
        const value = keys[name] || name;
        await call(this.port, 'POST', `${this.route}/actions`, {
            actions: [{
                type: 'key',
                id: 'keyboard',
                actions: [{type: 'keyDown', value}, {type: 'keyUp', value}],
            }],
        });
        await call(this.port, 'DELETE', `${this.route}/actions`);
    }
    async click(selector) {
        const element = await call(
            this.port, 'POST', `${this.route}/element`, {using: 'css selector', value: selector});
        const id = Object.values(element)[0];
        await call(this.port, 'POST', `${this.route}/element/${id}/click`, {});
    }
    async console(into) {
        // chromedriver's log interface, outside the W3C set; its lines since the last call.
        const lines = await call(this.port, 'POST', `${this.route}/se/log`, {type: 'browser'});
        for (const line of lines)
            into.push(consoleText(line.message));
    }
}

function writeReport(outDir, report) {
    fs.writeFileSync(path.join(outDir, 'report.json'), JSON.stringify(report, null, 2) + '\n');
    const values = path.join(outDir, 'values');
    fs.mkdirSync(values, {recursive: true});
    for (const [name, value] of Object.entries(report.values)) {
        fs.writeFileSync(
            path.join(values, name), typeof value === 'string' ? value : JSON.stringify(value));
    }
    fs.writeFileSync(
        path.join(outDir, 'console.txt'),
        report.console.map((line) => line.replace(/\n/g, ' ') + '\n').join(''));
    fs.writeFileSync(path.join(outDir, 'state.json'), report.state || '');
    fs.writeFileSync(path.join(outDir, 'error.txt'), report.error || '');
}

// chromedriver gives a console message as 'URL LINE:COLUMN "TEXT"' with TEXT as a JSON string.
function consoleText(message) {
    const quoted = /^\S+ \d+:\d+ ("(?:[^"\\]|\\.)*")$/.exec(message);
    if (!quoted)
        return message;
    try {
        return JSON.parse(quoted[1]);
    } catch (error) {
        return message;
    }
}

async function main() {
    const [siteDir, planFile, outDir] = process.argv.slice(2);
    if (!outDir) {
        console.error('usage: node driver.js SITE_DIR PLAN.json OUT_DIR');
        process.exit(2);
    }
    const plan = JSON.parse(fs.readFileSync(planFile, 'utf8'));
    fs.mkdirSync(outDir, {recursive: true});
    const report = {ok: false, error: null, values: {}, console: [], state: null};
    const log = [];  // what chromium and chromedriver wrote, for a failure
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'nuppeliko-chromium-'));
    const server = await serve(path.resolve(siteDir));
    let browser = null, driver = null, page = null, session = null;
    try {
        // chromium is started here rather than by chromedriver, which would reach it through
        // the name localhost: a minimal system may have no /etc/hosts to resolve it.
        const debugPort = await freePort();
        browser = await startProgram(
            'chromium', chromium,
            [
                '--headless=new',
                '--use-angle=swiftshader',
                '--enable-unsafe-swiftshader',
                '--no-sandbox',
                '--autoplay-policy=no-user-gesture-required',
                '--disable-dev-shm-usage',
                `--user-data-dir=${profile}`,
                `--remote-debugging-port=${debugPort}`,
                '--window-size=800,600',
                '--no-first-run',
                'about:blank',
            ],
            async () => (await request(debugPort, 'GET', '/json/version')).status === 200, log);
        const driverPort = await freePort();
        driver = await startProgram(
            'chromedriver', chromedriver, [`--port=${driverPort}`],
            async () => (await call(driverPort, 'GET', '/status')).ready, log);
        driver.port = driverPort;
        const started = await call(driver.port, 'POST', '/session', {
            capabilities: {
                alwaysMatch: {
                    browserName: 'chrome',
                    'goog:chromeOptions': {debuggerAddress: `127.0.0.1:${debugPort}`},
                    'goog:loggingPrefs': {browser: 'ALL'},
                    timeouts: {script: defaultWaitMs, pageLoad: defaultWaitMs},
                },
            },
        });
        session = started.sessionId;
        page = new Page(driver.port, session);
        const address = `http://127.0.0.1:${server.address().port}/index.html?${plan.query || ''}`;
        await call(driver.port, 'POST', `${page.route}/url`, {url: address});
        for (const step of plan.steps || []) {
            if (step.wait !== undefined) {
                await page.waitFor(step.wait, step.timeout || defaultWaitMs);
            } else if (step.canvas !== undefined) {
                const url = await page.evaluate(
                    'document.getElementById(\'canvas\').toDataURL(\'image/png\')');
                fs.writeFileSync(
                    path.join(outDir, step.canvas), Buffer.from(url.split(',')[1], 'base64'));
            } else if (step.value !== undefined) {
                report.values[step.value] = await page.evaluate(step.js);
            } else if (step.sample !== undefined) {
                report.values[step.sample] = await page.sample(
                    step.js, step.while, step.every || 100, step.timeout || defaultWaitMs);
            } else if (step.run !== undefined) {
                await page.run(step.run);
            } else if (step.key !== undefined) {
                await page.key(step.key);
            } else if (step.click !== undefined) {
                await page.click(step.click);
            } else {
                throw new Error(`unknown step ${JSON.stringify(step)}`);
            }
        }
        report.ok = true;
    } catch (error) {
        report.error = error.message;
    }
    if (page) {
        try {
            report.state = await page.evaluate(
                'typeof nuppeliko === \'object\' ? JSON.stringify(nuppeliko) : \'no window.nuppeliko\'');
            await page.console(report.console);
        } catch (error) {
            report.console.push(`(the page could not be read at the end: ${error.message})`);
        }
    }
    if (!report.ok)
        report.console.push(...log);
    if (session)
        await call(driver.port, 'DELETE', `/session/${session}`).catch(() => {});
    await stopProgram(driver);
    await stopProgram(browser);
    server.close();
    await removeProfile(profile);
    writeReport(outDir, report);
    if (!report.ok)
        console.error(`driver.js: ${report.error}`);
    process.exit(report.ok ? 0 : 1);
}

main().catch((error) => {
    console.error(`driver.js: ${error.stack || error}`);
    process.exit(1);
});
