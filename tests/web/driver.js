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

// One WebDriver call: the value of the answer, or an error with the driver's message.
function call(port, method, route, body) {
    const payload = body === undefined ? '' : JSON.stringify(body);
    return new Promise((resolve, reject) => {
        const request = http.request(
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
                    let answer;
                    try {
                        answer = JSON.parse(Buffer.concat(chunks).toString('utf8'));
                    } catch (error) {
                        reject(new Error(`chromedriver answered ${method} ${route} with no JSON`));
                        return;
                    }
                    const value = answer.value;
                    if (response.statusCode !== 200 || (value && value.error)) {
                        reject(new Error(`${method} ${route}: ${
                            value ? value.error + ': ' + value.message : response.statusCode}`));
                    } else {
                        resolve(value);
                    }
                });
            });
        request.on('error', reject);
        request.end(payload);
    });
}

async function startDriver(log) {
    const port = await freePort();
    const driver =
        childProcess.spawn(chromedriver, [`--port=${port}`], {stdio: ['ignore', 'pipe', 'pipe']});
    driver.stdout.on('data', (d) => log.push(`chromedriver: ${d.toString().trim()}`));
    driver.stderr.on('data', (d) => log.push(`chromedriver: ${d.toString().trim()}`));
    let exited = null;
    driver.on('exit', (code) => {
        exited = code;
    });
    for (;;) {
        if (exited !== null)
            throw new Error(`chromedriver exited with status ${exited}`);
        try {
            const status = await call(port, 'GET', '/status');
            if (status.ready)
                return {driver, port};
        } catch (error) {
            // Not listening yet.
        }
        await sleep(100);
    }
}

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
    async waitFor(expression, timeout) {
        const until = Date.now() + timeout;
        for (;;) {
            if (await this.evaluate(`!!(${expression})`))
                return;
            if (Date.now() > until)
                throw new Error(`waited ${timeout} ms for ${expression}`);
            await sleep(50);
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
    const driverLog = [];
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'nuppeliko-chromium-'));
    const server = await serve(path.resolve(siteDir));
    let driver = null, page = null, session = null;
    try {
        driver = await startDriver(driverLog);
        const started = await call(driver.port, 'POST', '/session', {
            capabilities: {
                alwaysMatch: {
                    browserName: 'chrome',
                    'goog:chromeOptions': {
                        binary: chromium,
                        args: [
                            '--headless=new',
                            '--use-angle=swiftshader',
                            '--enable-unsafe-swiftshader',
                            '--no-sandbox',
                            '--autoplay-policy=no-user-gesture-required',
                            '--disable-dev-shm-usage',
                            `--user-data-dir=${profile}`,
                            '--window-size=800,600',
                            '--no-first-run',
                        ],
                    },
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
        report.console.push(...driverLog);
    if (session)
        await call(driver.port, 'DELETE', `/session/${session}`).catch(() => {});
    if (driver)
        driver.driver.kill();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
    writeReport(outDir, report);
    if (!report.ok)
        console.error(`driver.js: ${report.error}`);
    process.exit(report.ok ? 0 : 1);
}

main().catch((error) => {
    console.error(`driver.js: ${error.stack || error}`);
    process.exit(1);
});
