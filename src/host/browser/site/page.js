// The page's half of the drill's host: the canvas, the keys of the keyboard
// and of the touch keypad, the beep, the mute switch, the start again, and
// the record: IndexedDB, the record screen's button and the record's files.
// The program (kuku.js) calls in through kuku_page; keys go to it through
// its kuku_key, which fills the machine's 16-key buffer.
'use strict';

// The program's wasm, gzipped (kuku.wasm.gz), whose fetch the page started
// (kuku_wasm): unpacked and compiled as it arrives where the engine can
// unpack a stream, else unpacked here once it is all there. A host that
// unpacked it itself on the way (Content-Encoding) sends the wasm as it is.
var Module = (() => {
  const GZIP = [0x1f, 0x8b];
  const wasmResponse = (body) => new Response(body, {headers: {'Content-Type': 'application/wasm'}});

  // The wasm's bytes as a response, from the response of kuku.wasm.gz.
  async function unpacked(response) {
    if (typeof DecompressionStream !== 'function' || !response.body) {
      const bytes = new Uint8Array(await response.arrayBuffer());
      return wasmResponse(bytes[0] === GZIP[0] && bytes[1] === GZIP[1] ? gunzip(bytes) : bytes);
    }
    // Its first bytes tell whether it is packed.
    const reader = response.body.getReader();
    let first = new Uint8Array(0);
    let done = false;
    while (first.length < 2 && !done) {
      const chunk = await reader.read();
      done = chunk.done;
      if (chunk.value?.length) {
        const joined = new Uint8Array(first.length + chunk.value.length);
        joined.set(first);
        joined.set(chunk.value, first.length);
        first = joined;
      }
    }
    const body = new ReadableStream({
      start(controller) {
        if (first.length) controller.enqueue(first);
        if (done) controller.close();
      },
      async pull(controller) {
        const chunk = await reader.read();
        if (chunk.done) controller.close(); else controller.enqueue(chunk.value);
      },
      cancel: (why) => reader.cancel(why),
    });
    const packed = first[0] === GZIP[0] && first[1] === GZIP[1];
    return wasmResponse(packed ? body.pipeThrough(new DecompressionStream('gzip')) : body);
  }

  async function compile(response, imports) {
    try {
      return await WebAssembly.instantiateStreaming(response.clone(), imports);
    } catch {
      return WebAssembly.instantiate(await response.arrayBuffer(), imports);
    }
  }
  return {
    instantiateWasm(imports, receive) {
      kuku_wasm.then(async (response) => {
        if (!response?.ok) return kuku_page.cannotFetch();
        const result = await compile(await unpacked(response), imports);
        receive(result.instance, result.module);
      });
      return {};
    },
  };
})();

// A gzip file's contents (RFC 1952), its one member inflated (RFC 1951), for
// an engine without DecompressionStream. Each code is read a bit at a time,
// as zlib's puff does: slow, and small.
function gunzip(data) {
  const flags = data[3];
  let pos = 10;
  if (flags & 4) pos += 2 + (data[pos] | (data[pos + 1] << 8));  // extra field
  for (const flag of [8, 16]) if (flags & flag) while (pos < data.length && data[pos++] !== 0);  // name, comment
  if (flags & 2) pos += 2;  // header's check
  let out = new Uint8Array(data.length * 4), n = 0;
  const room = (k) => {
    if (n + k <= out.length) return;
    const larger = new Uint8Array(Math.max(out.length * 2, n + k));
    larger.set(out);
    out = larger;
  };
  let held = 0, heldBits = 0;
  const bits = (k) => {
    while (heldBits < k) {
      if (pos >= data.length) throw new Error('gzip: cut short');
      held |= data[pos++] << heldBits;
      heldBits += 8;
    }
    const v = held & ((1 << k) - 1);
    held >>>= k;
    heldBits -= k;
    return v;
  };
  // A canonical Huffman code from each symbol's length: how many codes of
  // each length, and the symbols in the order of their codes.
  const code = (lengths) => {
    const count = new Uint16Array(16), offsets = new Uint16Array(16), symbols = new Uint16Array(lengths.length);
    for (const l of lengths) count[l]++;
    count[0] = 0;
    for (let l = 1; l < 16; ++l) offsets[l] = offsets[l - 1] + count[l - 1];
    lengths.forEach((l, symbol) => { if (l) symbols[offsets[l]++] = symbol; });
    return {count, symbols};
  };
  const decode = ({count, symbols}) => {
    for (let len = 1, c = 0, first = 0, index = 0; len < 16; ++len) {
      c |= bits(1);
      if (c - count[len] < first) return symbols[index + (c - first)];
      index += count[len];
      first = (first + count[len]) << 1;
      c <<= 1;
    }
    throw new Error('gzip: no such code');
  };
  // The base of each length and distance symbol, and its extra bits.
  const lengthBase = [], lengthExtra = [], distanceBase = [], distanceExtra = [];
  for (let i = 0, base = 3; i < 28; ++i, base += 1 << lengthExtra[i - 1]) {
    lengthExtra[i] = i < 8 ? 0 : (i - 4) >> 2;
    lengthBase[i] = base;
  }
  lengthBase[28] = 258;
  lengthExtra[28] = 0;
  for (let i = 0, base = 1; i < 30; ++i, base += 1 << distanceExtra[i - 1]) {
    distanceExtra[i] = i < 4 ? 0 : (i - 2) >> 1;
    distanceBase[i] = base;
  }
  const ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];
  for (let last = 0; !last;) {
    last = bits(1);
    const type = bits(2);
    if (type === 0) {
      // Stored: from the next whole byte, its length and that length's one's complement.
      held = heldBits = 0;
      const length = data[pos] | (data[pos + 1] << 8);
      pos += 4;
      room(length);
      out.set(data.subarray(pos, pos + length), n);
      n += length;
      pos += length;
      continue;
    }
    let literals, distances;
    if (type === 1) {
      literals = code(Array.from({length: 288}, (_, i) => (i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8)));
      distances = code(new Array(30).fill(5));
    } else if (type === 2) {
      const nLiterals = bits(5) + 257, nDistances = bits(5) + 1, nLengths = bits(4) + 4;
      const lengthsOfLengths = new Array(19).fill(0);
      for (let i = 0; i < nLengths; ++i) lengthsOfLengths[ORDER[i]] = bits(3);
      const lengthCode = code(lengthsOfLengths);
      const lengths = [];
      while (lengths.length < nLiterals + nDistances) {
        const symbol = decode(lengthCode);
        if (symbol < 16) {
          lengths.push(symbol);
        } else {
          const repeated = symbol === 16 ? lengths[lengths.length - 1] : 0;
          if (repeated === undefined) throw new Error('gzip: nothing to repeat');
          const times = symbol === 16 ? 3 + bits(2) : symbol === 17 ? 3 + bits(3) : 11 + bits(7);
          for (let i = 0; i < times; ++i) lengths.push(repeated);
        }
      }
      literals = code(lengths.slice(0, nLiterals));
      distances = code(lengths.slice(nLiterals));
    } else {
      throw new Error('gzip: no such block');
    }
    for (;;) {
      const symbol = decode(literals);
      if (symbol === 256) break;
      if (symbol < 256) {
        room(1);
        out[n++] = symbol;
        continue;
      }
      const length = lengthBase[symbol - 257] + bits(lengthExtra[symbol - 257]);
      const d = decode(distances);
      const distance = distanceBase[d] + bits(distanceExtra[d]);
      if (distance > n) throw new Error('gzip: too far back');
      room(length);
      for (let i = 0; i < length; ++i, ++n) out[n] = out[n - distance];
    }
  }
  return out.subarray(0, n);
}

const kuku_page = (() => {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', {alpha: false});
  const stage = document.getElementById('stage');
  const again = document.getElementById('again');
  const mute = document.getElementById('mute');

  let running = false;
  const early = [];     // keys typed while the program loads
  let wake = null;      // ends the program's wait for a key
  let startAgain = null; // ends the wait after a drill, while the button shows
  let audio = null;

  const page = {};

  // --- the screen ---------------------------------------------------------

  // Rows top to top + rows of the picture; the rest of the canvas keeps what
  // it shows.
  page.present = (pixels, width, top, rows) => {
    context.putImageData(new ImageData(pixels, width, rows), 0, top);
    afterFirstFrame();
  };
  // What is slow to make the first time waits until the first frame is on
  // the screen: the audio, the record's database.
  let firstFrame = false;
  function afterFirstFrame() {
    if (firstFrame) return;
    firstFrame = true;
    requestAnimationFrame(() => setTimeout(() => {
      makeAudio();
      record.open();
    }, 0));
  }

  // --- the screen's size -------------------------------------------------

  // The canvas is the largest 16:10 box the page can give it, beside the pad
  // or below it, whichever leaves it larger; its backing store is its size in
  // device pixels, and the program draws the picture at that size itself, so
  // the browser never stretches it.
  const layout = document.getElementById('page');
  const padToggle = document.getElementById('pad-toggle');

  // The machine's shape in its smallest whole numbers (8:5), which the build
  // writes in from the program's own size of the screen.
  const SHAPE_WIDE = @SHAPE_WIDE@, SHAPE_HIGH = @SHAPE_HIGH@;
  const SCREEN_WIDTH = @GRAPHICS_WIDTH@, WHOLE_SCALE_SHARE_EIGHTHS = @WHOLE_SCALE_SHARE_EIGHTHS@;
  function screenBox(width, height, ratio) {
    // Whole device pixels, a multiple of SHAPE_WIDE wide so that the shape is exact.
    const largest = Math.floor(Math.min(width * ratio, height * ratio * SHAPE_WIDE / SHAPE_HIGH) / SHAPE_WIDE) *
                    SHAPE_WIDE;
    // A whole scale, pixel for pixel, where it is nearly as large, as the window opens.
    const whole = Math.floor(largest / SCREEN_WIDTH) * SCREEN_WIDTH;
    const w = whole > 0 && whole * 8 >= largest * WHOLE_SCALE_SHARE_EIGHTHS ? whole : largest;
    return {w, h: w * SHAPE_HIGH / SHAPE_WIDE};
  }

  function arrange(arrangement) {
    layout.classList.toggle('beside', arrangement === 'beside');
    layout.classList.toggle('below', arrangement === 'below');
  }

  // The line under the screen, when it says something.
  const note = document.getElementById('note');
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    let best = null;
    for (const arrangement of ['beside', 'below']) {
      arrange(arrangement);
      const line = note.textContent ? note.getBoundingClientRect().height + 4 : 0;
      const box = screenBox(stage.clientWidth, stage.clientHeight - line, ratio);
      if (!best || box.w > best.w) best = {arrangement, ...box};
    }
    arrange(best.arrangement);
    canvas.style.width = `${best.w / ratio}px`;
    canvas.style.height = `${best.h / ratio}px`;
  }

  // The box is a whole number of device pixels, to layout's rounding.
  function resizeBackingStore({width: cssWidth, height: cssHeight}) {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(cssWidth * ratio), height = Math.round(cssHeight * ratio);
    if (width === canvas.width && height === canvas.height) return;
    canvas.width = width;
    canvas.height = height;
    tellSize();
  }

  // The program presents its last picture again at once at the new size.
  function tellSize() {
    if (!running || canvas.width === 0 || canvas.height === 0) return;
    Module.ccall('kuku_canvas_size', null, ['number', 'number'], [canvas.width, canvas.height]);
  }

  // With touch the keypad is always there; without, it folds away behind
  // its button.
  const touch = window.matchMedia('(any-pointer: coarse)');
  function showPad(open) {
    layout.classList.toggle('folded', !open);
    padToggle.setAttribute('aria-expanded', String(open));
    fit();
  }
  function followTouch() {
    padToggle.hidden = touch.matches;
    showPad(touch.matches);
  }
  touch.addEventListener('change', followTouch);
  padToggle.addEventListener('click', () => showPad(layout.classList.contains('folded')));
  followTouch();

  // The page's box changes with the viewport, the pad's with what it shows
  // (start again, the mute switch's words): either fits the screen again.
  // The box's first report is of the size just fitted (each fit lays the
  // page out three times).
  let fitted = `${layout.clientWidth}x${layout.clientHeight}`;
  new ResizeObserver(() => {
    const size = `${layout.clientWidth}x${layout.clientHeight}`;
    if (size === fitted) return;
    fitted = size;
    fit();
  }).observe(layout);
  new MutationObserver(fit).observe(document.getElementById('pad'),
                                    {attributes: true, attributeFilter: ['hidden'], subtree: true, childList: true});
  new MutationObserver(fit).observe(note, {childList: true, characterData: true, subtree: true});
  new ResizeObserver(([entry]) => resizeBackingStore(entry.contentRect)).observe(canvas);
  // Moved to a screen with other device pixels, the same CSS box needs
  // another backing store.
  function followRatio() {
    window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`)
      .addEventListener('change', () => {
        fit();
        resizeBackingStore(canvas.getBoundingClientRect());
        followRatio();
      }, {once: true});
  }
  followRatio();

  // --- keys ----------------------------------------------------------------

  // A key press, or text with no key press of its own, to the program: kept
  // while it loads.
  function pass(call, types, args) {
    if (!running) {
      early.push([call, types, args]);
      return;
    }
    // The pupil has gone on: a bell still waiting for the audio would tell
    // of an answer left behind.
    unsounded.length = 0;
    Module.ccall(call, null, types, args);
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }
  function send(code, key, shift, capsLock, command) {
    if (startAgain) {
      if (code === 'Enter' || code === 'NumpadEnter') again.click();
      return;
    }
    pass('kuku_key', ['string', 'string', 'number', 'number', 'number'],
         [code, key, shift ? 1 : 0, capsLock ? 1 : 0, command ? 1 : 0]);
  }
  function sendText(text) {
    if (!startAgain && text) pass('kuku_text', ['string'], [text]);
  }

  // The page keeps the browser's own keys: its shortcuts (Ctrl, Alt and Meta,
  // alone or with a key), Tab to move between the buttons, F2-F12 (reload,
  // full screen, the developer's tools). Every other key is the drill's, so
  // F1 opens no help and Backspace never leaves the page.
  function isDrillKey(e) {
    return !(e.ctrlKey || e.altKey || e.metaKey) && e.code !== 'Tab' && !/^F([2-9]|1[0-2])$/.test(e.code);
  }

  // Tab moves the focus among the buttons, quietly. Space and Enter press the
  // button Tab brought the focus to; the page presses it itself as the key
  // goes down, for not every engine presses one for keys sent by a driver.
  // A button focused otherwise keeps no keys from the drill.
  // Tab past the page's last button (or Shift+Tab past its first) goes out
  // to the browser and comes back a while after the key is up: the focus
  // that comes while no key but Tab and Shift has gone down since is Tab's.
  let tabbedTo = null;
  let tabbing = false;
  window.addEventListener('keydown', (e) => {
    tabbing = e.code === 'Tab' || (tabbing && /^Shift/.test(e.code));
  }, true);
  window.addEventListener('keyup', (e) => {
    if (e.code === 'Tab') tabbedTo = document.activeElement;
  });
  document.addEventListener('focusin', (e) => {
    if (tabbing) tabbedTo = e.target;
  });
  function pressesButton(e) {
    const focused = document.activeElement;
    return focused instanceof HTMLButtonElement && focused === tabbedTo && focused.closest('#pad') !== null &&
           ['Space', 'Enter', 'NumpadEnter'].includes(e.code);
  }

  // The keyboard types into a hidden text field, the one place an input
  // method commits text to. A key that types into the answer takes the focus
  // back there from the button a stray Tab left it on, so that the Enter
  // after the digits answers instead of pressing that button; Shift (of
  // Shift+Tab) and the like leave it there. A key typed with the focus
  // nowhere (after a click on the screen) brings it back too.
  const typed = document.getElementById('typed');
  typed.focus({preventScroll: true});
  const typesAnswer = (e) => /^(Digit|Numpad)[0-9]$|^Backspace$/.test(e.code);

  window.addEventListener('keydown', (e) => {
    // A key the input method takes: its text comes when it commits.
    if (e.isComposing || e.key === 'Process' || e.keyCode === 229 || e.code === 'Tab') return;
    if (pressesButton(e)) {
      e.preventDefault();
      document.activeElement.click();
      return;
    }
    if (isDrillKey(e)) e.preventDefault();
    // The question whether to forget the record takes no keys but its own.
    if (confirming()) {
      if (e.code === 'Escape') closeConfirm();
      return;
    }
    const focused = document.activeElement;
    if ((typesAnswer(e) && focused instanceof HTMLButtonElement) || focused === document.body || !focused) {
      typed.focus({preventScroll: true});
    }
    send(e.code, e.key, e.shiftKey, e.getModifierState('CapsLock'), e.ctrlKey || e.altKey || e.metaKey);
  });

  // Text with no key press of its own, each character one key: what an input
  // method commits, what an on-screen keyboard types. A key press's own
  // text never comes, for the drill's keys are kept from typing.
  typed.addEventListener('beforeinput', (e) => {
    if (e.inputType !== 'insertText' || e.isComposing) return;
    e.preventDefault();
    sendText(e.data);
  });
  typed.addEventListener('compositionend', (e) => {
    sendText(e.data);
    typed.value = '';
  });
  typed.addEventListener('input', (e) => {
    if (!e.isComposing) typed.value = '';
  });

  // A finger, pen or mouse on a button leaves the focus where it was: a
  // button the mouse focused would ring once a key is typed and take the
  // pupil's Enter, meant for the drill.
  for (const button of document.querySelectorAll('#pad button')) {
    button.addEventListener('pointerdown', (e) => e.preventDefault());
  }

  // The touch keypad: each button sends the key its data-key names, as soon
  // as the finger, pen or mouse comes down.
  for (const button of document.querySelectorAll('#keys button')) {
    button.addEventListener('pointerdown', () => {
      button.classList.add('down');
      send(button.dataset.key, '', false, false, false);
    });
    for (const end of ['pointerup', 'pointercancel', 'pointerleave']) {
      button.addEventListener(end, () => { button.classList.remove('down'); });
    }
    // A click with no pointer behind it: the keyboard, a screen reader or a
    // switch.
    button.addEventListener('click', (e) => {
      if (e.detail === 0) send(button.dataset.key, '', false, false, false);
    });
  }

  page.waitKey = (timeoutMs) => new Promise((resolve) => {
    wake = resolve;
    if (timeoutMs >= 0) setTimeout(() => { if (wake === resolve) { wake = null; resolve(); } }, timeoutMs);
  });

  // --- the beep ------------------------------------------------------------

  function readMuted() {
    try { return localStorage.getItem('kuku.mute') === '1'; } catch { return false; }
  }
  let muted = readMuted();
  function showMute() {
    mute.setAttribute('aria-pressed', String(muted));
    mute.textContent = muted ? 'おと なし' : 'おと あり';
  }
  showMute();
  mute.addEventListener('click', () => {
    muted = !muted;
    try { localStorage.setItem('kuku.mute', muted ? '1' : '0'); } catch { /* kept for this visit only */ }
    showMute();
  });

  // Browsers let a page sound only after a key or a tap, and Safari only from
  // within that key's or tap's own handler: the audio is resumed there, after
  // the page's own handlers, so the key's frame is drawn first (the program
  // runs in the microtasks between them). Making it is slow the first time,
  // so it is made, silent, once the first frame has been painted, or by the
  // key that comes before.
  function makeAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!audio && Context) {
      try { audio = new Context(); } catch { audio = null; }
      audio?.addEventListener('statechange', soundWaiting);
    }
  }

  function startAudio() {
    makeAudio();
    if (audio && audio.state !== 'running') audio.resume().then(soundWaiting, () => {});
  }
  for (const gesture of ['keydown', 'pointerdown', 'pointerup', 'touchend']) {
    window.addEventListener(gesture, startAudio);
  }

  // The drill waits out a bell for as long as the bell lasts by the page's
  // clock, whatever the audio does: an engine may take a second or more to
  // start its audio after the key that asked for it, or never start it, and
  // the wrong answer's flash is timed by its bells. A bell rung while the
  // audio is not running sounds once it runs, unless a key has come since;
  // bells that sound late together keep their tones and gaps apart, as the
  // machine rang them.
  const unsounded = [];  // [tone, gap] in ms of each bell the audio has not sounded yet

  function sound(at, toneMs) {
    const tone = audio.createOscillator();
    const level = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = @BELL_FREQUENCY@;  // the program's bell, written in by the build
    level.gain.value = 0.1;
    tone.connect(level).connect(audio.destination);
    tone.start(at);
    tone.stop(at + toneMs / 1000);
  }
  function soundWaiting() {
    if (audio?.state !== 'running') return;
    let at = audio.currentTime;
    for (const [toneMs, gapMs] of unsounded.splice(0)) {
      if (!muted) sound(at, toneMs);
      at += (toneMs + gapMs) / 1000;
    }
  }

  page.bell = (toneMs, gapMs) => {
    if (!muted) {
      unsounded.push([toneMs, gapMs]);
      soundWaiting();
    }
    return new Promise((resolve) => setTimeout(resolve, toneMs + gapMs));
  };

  // --- the screen reader ---------------------------------------------------

  // The program tells what is new on the screen in Shift-JIS, as the machine
  // holds it, and where the drill stands, which the status keeps for a
  // screen reader to find at any time. Once a drill is over the page says so
  // itself, and how to start again; the status keeps the score beside it.
  const said = document.getElementById('said');
  const status = document.getElementById('status');
  const sjis = new TextDecoder('shift_jis');
  const OVER = 'おわり。 もう一度 するときは Enter か「もう一度」ボタン';
  let standing = '';
  page.say = (bytes) => { said.textContent = sjis.decode(bytes); };
  page.status = (bytes) => {
    standing = sjis.decode(bytes);
    status.textContent = standing;
  };
  function tellOver(over) {
    status.textContent = over ? `${standing} ${OVER}` : standing;
    if (over) said.textContent = OVER;
  }

  // --- the record --------------------------------------------------------------

  // Each answer as it is judged, in IndexedDB: the database kuku, a store of
  // sessions (keyed by their front end and start) and one of answers (in
  // the order they were kept), each indexed by its time; their objects have
  // the fields of the program's record, which lays them out for the page
  // (layout()) and hands them over as rows of numbers. A write goes into a
  // transaction of its own before the program goes on; the program never
  // waits for it. Without IndexedDB (private browsing, no room left,
  // storage turned off) the drill plays, and a line on the page says its
  // answers are not kept.
  const NOT_KEPT = 'この ドリルの こたえは のこりません';
  let answersKept = true;
  function tell(words) { note.textContent = words; }
  function notKept() {
    answersKept = false;
    tell(NOT_KEPT);
  }

  const record = (() => {
    // UPGRADES[v] brings a database of version v to v + 1; a step once
    // released never changes, and a new version adds its own.
    const UPGRADES = [
      // 1: the drills, and each answer, each by when it happened.
      (db) => {
        db.createObjectStore('sessions', {keyPath: ['front_end', 'started.unix_ms']})
          .createIndex('by_time', 'started.unix_ms');
        db.createObjectStore('answers', {autoIncrement: true}).createIndex('by_time', 'answered_at.unix_ms');
      },
      // 2: what the record screen reads of a record of years, no more
      // (a count of a store or an index reads all of it): each drill's
      // answers, the drills by their counts, the local days on which
      // something was answered, each with its count of answers, and in
      // `totals` under 'all' the summary of the answers kept up to a key
      // (summary()), here of those kept so far.
      (db, t) => {
        const answers = t.objectStore('answers');
        answers.createIndex('by_drill', ['session_started.unix_ms', 'front_end']);
        t.objectStore('sessions').createIndex('by_counts', ['correct', 'wrong']);
        db.createObjectStore('days');
        db.createObjectStore('totals');
        const added = summary(t, {upTo: 0, answers: 0, days: 0, facts: []});
        answers.openCursor().onsuccess = (e) => {
          const cursor = e.target.result;
          if (!cursor) return added.keep();
          added.add(cursor.value, cursor.primaryKey);
          cursor.continue();
        };
      },
    ];
    const STORES = ['sessions', 'answers', 'days', 'totals'];

    // The summary `all` of the answers up to the key all.upTo, brought up to
    // date in the transaction `t` with the answers kept after it, each
    // added in the order kept. It holds how many answers the program can
    // read there are, and on how many local days, as the program counts
    // days (record::local_day: whole minutes, the offset added, whole days
    // of them); and for each fact (left * 10 + right) its last answer's
    // time and drill [start, front end]: the one of the latest time and,
    // of those, the last kept. The answers of those drills give the table
    // of facts that every answer gives (record/facts.h). A drill's writes
    // never wait for it (a page closing may commit nothing more): the
    // record screen adds what came since it last read the record.
    function summary(t, all) {
      const days = new Map();  // day: answers
      return {
        add(answer, key) {
          all.upTo = Math.max(all.upTo, key);
          // Factors of 0 to 9 (record::FACTORS), as the program reads them.
          const factor = (x) => Number.isInteger(x) && x >= 0 && x < 10;
          if (!readable(fields.answer, answer) || !factor(answer.left) || !factor(answer.right)) return;
          const at = answer.answered_at;
          const day = Math.floor((Math.floor(at.unix_ms / 60000) + at.utc_offset_minutes) / (24 * 60));
          days.set(day, (days.get(day) ?? 0) + 1);
          ++all.answers;
          const fact = answer.left * 10 + answer.right;
          if (!(all.facts[fact]?.at > at.unix_ms)) {
            all.facts[fact] = {at: at.unix_ms, drill: [answer.session_started.unix_ms, answer.front_end]};
          }
        },
        // Counts the new days, and keeps it all when `write`.
        keep(write = true) {
          const dayStore = t.objectStore('days'), totals = t.objectStore('totals');
          if (!days.size) return write && totals.put(all, 'all');
          let left = days.size;
          for (const [day, n] of days) {
            const kept = dayStore.get(day);
            kept.onsuccess = () => {
              const had = typeof kept.result === 'number' ? kept.result : 0;
              if (!had) all.days += 1;
              if (!write) return;
              dayStore.put(had + n, day);
              if (--left === 0) totals.put(all, 'all');
            };
          }
        },
      };
    }

    let fields = null, names = null;  // the program's layout of the rows
    let db = null, failed = false;
    const waiting = [];  // writes asked for while the database opens
    let loaded = {answers: [], sessions: []};
    const self = {};

    // Resolves with the database, or null where there is none. Opened once
    // the first frame is drawn (making it is slow the first time), or when
    // the record is read before that.
    let opening = null;
    const open = () => (opening ??= new Promise((resolve) => {
      try {
        const request = indexedDB.open('kuku', UPGRADES.length);
        request.onupgradeneeded = (e) => {
          for (let v = e.oldVersion; v < UPGRADES.length; ++v) UPGRADES[v](request.result, request.transaction);
        };
        request.onsuccess = () => resolve(request.result);
        // Held back by another page of an older build: this one keeps nothing.
        request.onerror = request.onblocked = () => resolve(null);
      } catch {
        resolve(null);
      }
    }).then((opened) => {
      db = opened;
      failed = !opened;
      if (failed) notKept();
      // A newer build wants the database: this page lets it go.
      if (db) db.onversionchange = () => { db.close(); db = null; failed = true; notKept(); };
      const left = leftSessions();
      if (left.length) {
        write((t) => { for (const session of left) t.objectStore('sessions').put(session); },
              () => keepLeft(leftSessions().filter((s) => !left.some((l) => same(l, s)))));
      }
      for (const put of waiting.splice(0)) write(put);
      return db;
    }));
    self.open = open;

    // A page that is closing may lose what it writes then (WebKit drops
    // it): how its drill ended is kept in localStorage too, and put in the
    // database by the next page that opens it.
    const LEFT = 'kuku.left';
    function leftSessions() {
      try {
        return JSON.parse(localStorage.getItem(LEFT)) || [];
      } catch {
        return [];
      }
    }
    function keepLeft(sessions) {
      try {
        if (sessions.length) localStorage.setItem(LEFT, JSON.stringify(sessions)); else localStorage.removeItem(LEFT);
      } catch { /* in the database, or nowhere */ }
    }
    const same = (a, b) => a.front_end === b.front_end && a.started?.unix_ms === b.started?.unix_ms;
    let leaving = false;
    const leftHere = [];
    // The page closes or is left (pagehide) while `end` runs.
    self.leave = (end) => {
      leaving = true;
      try {
        end();
      } finally {
        leaving = false;
      }
    };
    // Brought back as it was: its drill goes on, and has not ended.
    self.back = () => keepLeft(leftSessions().filter((s) => !leftHere.some((l) => same(l, s))));

    function write(put, done = () => {}) {
      if (failed) return;
      if (!db) {
        waiting.push(put);
        return;
      }
      try {
        const t = db.transaction(STORES, 'readwrite');
        put(t);
        t.oncomplete = done;
        t.onabort = notKept;
        // Committed now, not once this task ends: the page may be closing.
        t.commit?.();
      } catch {
        notKept();
      }
    }

    // A row of the program's numbers as the object kept, and back: a
    // number, a flag, a moment (two numbers, NaN for none) or a name by its
    // place in the table of names (rows.h).
    const width = (kind) => (kind?.startsWith('moment') ? 2 : 1);
    function object(layout, row) {
      const o = {};
      let at = 0;
      for (const [name, kind] of layout) {
        const v = row[at];
        if (width(kind) === 2) {
          o[name] = Number.isNaN(v) ? null : {unix_ms: v, utc_offset_minutes: row[at + 1]};
        } else if (kind === 'flag') {
          o[name] = v !== 0;
        } else {
          o[name] = kind ? names[kind][v] : v;
        }
        at += width(kind);
      }
      return o;
    }
    const number = (v) => (typeof v === 'number' ? v : NaN);
    function putRow(layout, o, out, at) {
      for (const [name, kind] of layout) {
        const v = o?.[name];
        if (width(kind) === 2) {
          out[at++] = number(v?.unix_ms);
          out[at++] = number(v?.utc_offset_minutes);
        } else if (kind === 'flag') {
          out[at++] = v === true ? 1 : v === false ? 0 : NaN;
        } else if (kind) {
          const i = names[kind].indexOf(v);
          out[at++] = i < 0 ? NaN : i;
        } else {
          out[at++] = number(v);
        }
      }
      return at;
    }
    // Whether a row of the object has every field (a moment that is not
    // there is two NaNs, and leaves it so).
    function readable(layout, o) {
      const row = new Float64Array(layout.reduce((w, [, kind]) => w + width(kind), 0));
      putRow(layout, o, row, 0);
      let at = 0;
      for (const [, kind] of layout) {
        const optional = kind === 'moment?' && Number.isNaN(row[at]) && Number.isNaN(row[at + 1]);
        for (let i = 0; i < width(kind); ++i, ++at) if (!optional && Number.isNaN(row[at])) return false;
      }
      return true;
    }
    const rowsOf = (layout, rows, n) => {
      const step = layout.reduce((w, [, kind]) => w + width(kind), 0);
      return Array.from({length: n}, (_, i) => object(layout, rows.subarray(i * step)));
    };

    self.layout = (text) => {
      const [answer, session, frontEnds, endings] = text.split('\n').map((line) => line.split(' '));
      const parse = (items) => items.map((item) => item.split(':'));
      fields = {answer: parse(answer), session: parse(session)};
      names = {front_end: frontEnds, ending: endings};
    };

    // The browser may clear what a page keeps when it runs short of room,
    // unless the page may keep it for good: asked once, with the first answer.
    let persistence = false;
    function askToKeep() {
      if (persistence || !navigator.storage?.persist) return;
      persistence = true;
      navigator.storage.persisted().then((kept) => kept || navigator.storage.persist()).catch(() => {});
    }

    // The rows are the program's memory, read here and now.
    self.keep = (sessionRow, answerRow) => {
      const session = object(fields.session, sessionRow);
      const answer = answerRow && object(fields.answer, answerRow);
      write((t) => {
        t.objectStore('sessions').put(session);
        if (answer) t.objectStore('answers').add(answer);
      });
      if (answer) askToKeep();
      if (leaving) {
        leftHere.push(session);
        keepLeft([...leftSessions().filter((s) => !same(s, session)), session]);
      }
    };

    // Everything kept, read anew; nothing where there is no database.
    self.load = async () => {
      loaded = {answers: [], sessions: []};
      const d = await open() && db;
      if (!d) return;
      await new Promise((resolve) => {
        try {
          const t = d.transaction(STORES, 'readonly');
          // In the order they happened: by their time, then as they were kept.
          const [answers, sessions] = ['answers', 'sessions'].map((n) => t.objectStore(n).index('by_time').getAll());
          t.oncomplete = () => {
            loaded = {answers: answers.result, sessions: sessions.result};
            resolve();
          };
          t.onabort = resolve;
        } catch {
          resolve();
        }
      });
    };
    // What the record screen shows, read anew: the last `shown` drills
    // in which something was answered, and how many there are; the answers
    // of the drills in which each fact was last answered, in the order they
    // happened; how many answers and days there are. Nothing where there is
    // no database.
    let totals = {answers: 0, days: 0, sessions: 0};
    self.loadSummary = async (shown) => {
      loaded = {answers: [], sessions: []};
      totals = {answers: 0, days: 0, sessions: 0};
      const d = await open() && db;
      if (!d) return;
      // Read and write: the summary is brought up to date as it is read;
      // only read where nothing can be written (no room left), the summary
      // brought up to date for this screen alone.
      if (!await readSummary(d, shown, 'readwrite')) await readSummary(d, shown, 'readonly');
    };
    // Resolves whether it read the summary in a transaction of that mode.
    function readSummary(d, shown, mode) {
      return new Promise((resolve) => {
        try {
          const t = d.transaction(STORES, mode);
          const answers = t.objectStore('answers');
          // Each drill, with its answers and their keys.
          const drills = new Map();
          let all = null;
          const before = t.objectStore('totals').get('all');
          before.onsuccess = () => {
            all = before.result ?? {upTo: 0, answers: 0, days: 0, facts: []};
            const since = IDBKeyRange.lowerBound(all.upTo, true);
            const [added, keys] = [answers.getAll(since), answers.getAllKeys(since)];
            keys.onsuccess = () => {
              const s = summary(t, all);
              added.result.forEach((a, i) => s.add(a, keys.result[i]));
              s.keep(mode === 'readwrite');
              const index = answers.index('by_drill');
              for (const fact of all.facts) {
                const name = JSON.stringify(fact?.drill);
                if (fact && !drills.has(name)) drills.set(name, [index.getAll(fact.drill), index.getAllKeys(fact.drill)]);
              }
            };
          };
          // Those with a count above nought: all but those with none right and none wrong.
          const sessions = t.objectStore('sessions');
          const counts = [sessions.count(), sessions.index('by_counts').count([0, 0])];
          const last = [];
          const newestDrills = sessions.index('by_time').openCursor(null, 'prev');
          newestDrills.onsuccess = () => {
            const cursor = newestDrills.result;
            if (!cursor) return;
            const s = cursor.value;
            if (readable(fields.session, s) && s.correct + s.wrong > 0) last.push(s);
            if (last.length < shown) cursor.continue();
          };
          t.oncomplete = () => {
            const of = [];
            for (const [values, keys] of drills.values()) {
              values.result.forEach((a, i) => of.push([a, keys.result[i]]));
            }
            // By their time, then as they were kept, as the index by time gives them.
            of.sort(([a, i], [b, j]) => a.answered_at.unix_ms - b.answered_at.unix_ms || i - j);
            loaded = {answers: of.map(([a]) => a), sessions: last.reverse()};
            totals = {answers: all.answers, days: all.days, sessions: counts[0].result - counts[1].result};
            resolve(true);
          };
          t.onabort = () => resolve(false);
        } catch {
          resolve(false);
        }
      });
    }
    // 0: the answers, 1: the days, 2: the drills in which something was answered.
    self.total = (which) => [totals.answers, totals.days, totals.sessions][which];
    self.count = (sessions) => (sessions ? loaded.sessions : loaded.answers).length;
    self.rows = (sessions, out) => {
      const [list, layout] = sessions ? [loaded.sessions, fields.session] : [loaded.answers, fields.answer];
      let at = 0;
      for (const o of list) at = putRow(layout, o, out, at);
    };

    // Answers and sessions all in one, or none: resolves whether they were kept.
    function change(put) {
      return new Promise((resolve) => {
        if (!db) return resolve(false);
        try {
          const t = db.transaction(STORES, 'readwrite');
          put(t);
          t.oncomplete = () => resolve(true);
          t.onabort = () => resolve(false);
        } catch {
          resolve(false);
        }
      });
    }
    self.add = (answerRows, answers, sessionRows, sessions) => {
      const a = rowsOf(fields.answer, answerRows, answers), s = rowsOf(fields.session, sessionRows, sessions);
      return change((t) => {
        for (const session of s) t.objectStore('sessions').put(session);
        for (const answer of a) t.objectStore('answers').add(answer);
      });
    };
    self.forget = () => change((t) => { for (const name of STORES) t.objectStore(name).clear(); });
    return self;
  })();
  page.record = record;

  // --- the record screen and the record's files ----------------------------------

  // The button きろく asks the program for the record screen, which it shows
  // at its next key wait (or between drills), over a machine of its own, so
  // that the drill goes on where it stood; any key, a tap on the screen, or
  // the button again ends it. While it shows, the pad has the record's files:
  // the CSV to keep, a CSV to read in, and forgetting it all.
  const recordButton = document.getElementById('record');
  const tools = document.getElementById('record-tools');
  const file = document.getElementById('record-file');
  const question = document.getElementById('forget-confirm');
  let interlude = false;  // asked for, and not yet begun
  let recordShows = false;
  let standingBefore = '';

  page.interludeAsked = () => {
    const asked = interlude;
    interlude = false;
    return asked ? 1 : 0;
  };
  // Any key, as the record screen takes it.
  const anyKey = () => pass('kuku_key', ['string', 'string', 'number', 'number', 'number'], ['Space', ' ', 0, 0, 0]);
  // The record screen again, read anew (its record changed).
  function showRecordAgain() {
    if (!recordShows) return;
    interlude = true;
    anyKey();
  }
  recordButton.addEventListener('click', () => {
    if (!running) return;
    if (recordShows) return anyKey();
    interlude = true;
    if (startAgain) {
      const s = startAgain;
      startAgain = null;
      again.hidden = true;
      s();
    } else if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  });
  stage.addEventListener('pointerdown', () => {
    if (recordShows && !confirming()) anyKey();
  });

  page.recordShown = (shown) => {
    recordShows = Boolean(shown);
    recordButton.setAttribute('aria-pressed', String(recordShows));
    layout.classList.toggle('recording', recordShows);
    tools.hidden = !recordShows;
    if (recordShows) {
      standingBefore = standing;
    } else {
      closeConfirm();
      standing = standingBefore;
      status.textContent = standing;
      // What the record's files said goes with the record screen.
      tell(answersKept ? '' : NOT_KEPT);
    }
  };

  // The CSV the programs write too (kuku --record --csv), made by the
  // program from the record as it is now.
  document.getElementById('record-csv').addEventListener('click', async () => {
    await record.load();
    Module.ccall('kuku_csv', null, [], []);
  });
  page.saveCsv = (bytes, answers) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'text/csv'}));
    link.download = `kuku-record-${new Date().toLocaleDateString('sv')}.csv`;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    tell(`CSV に こたえ ${answers} こを ほぞんしました`);
  };

  // A CSV read in, by the program: an answer kept already is not kept
  // again; a file with a line that is no answer adds nothing.
  let importing = null;
  document.getElementById('record-import').addEventListener('click', () => file.click());
  file.addEventListener('change', async () => {
    const chosen = file.files[0];
    file.value = '';
    if (!chosen) return;
    try {
      importing = new Uint8Array(await chosen.arrayBuffer());
    } catch (e) {
      return page.importRefused(0, `${e.name}: ${e.message}`);
    }
    await record.load();
    Module.ccall('kuku_import', null, ['number'], [importing.length]);
    importing = null;
  });
  page.importBytes = (into) => into.set(importing);
  page.importRefused = (line, why) =>
    tell(`${line ? `${line} ぎょうめが ` : ''}よみこめません（${why}）。 なにも ふえていません`);
  page.importAdd = async (answerRows, answers, sessionRows, sessions, already) => {
    const kept = await record.add(answerRows, answers, sessionRows, sessions);
    tell(kept ? `${answers} こ よみこみました（${already} こは もう ありました）`
              : 'よみこめませんでした。 なにも ふえていません');
    showRecordAgain();
  };

  // Forgetting, once the question has been answered yes; the page's own
  // question, in the pad, which Tab and Enter work, Esc answers no.
  const forgetNo = document.getElementById('forget-no');
  function confirming() { return !question.hidden; }
  function closeConfirm() {
    if (!confirming()) return;
    question.hidden = true;
    if (recordShows) tools.hidden = false;
  }
  document.getElementById('record-forget').addEventListener('click', () => {
    tools.hidden = true;
    question.hidden = false;
    forgetNo.focus();
    tabbedTo = forgetNo;
  });
  forgetNo.addEventListener('click', closeConfirm);
  document.getElementById('forget-yes').addEventListener('click', async () => {
    closeConfirm();
    tell(await record.forget() ? 'きろくを けしました' : 'きろくを けせませんでした');
    showRecordAgain();
  });

  // --- the program's life ----------------------------------------------------

  // Left or closed, the drill's session ends so; brought back as it was,
  // the drill goes on.
  window.addEventListener('pagehide', () => {
    if (running) record.leave(() => Module.ccall('kuku_page_left', null, [], []));
  });
  window.addEventListener('pageshow', (e) => {
    if (!running || !e.persisted) return;
    record.back();
    Module.ccall('kuku_page_back', null, [], []);
  });

  page.ready = () => {
    running = true;
    tellSize();
    for (const k of early.splice(0)) pass(...k);
    keepFiles();
  };

  // The wasm refused (the page opened from a disk, by file:, whose fetches
  // every engine refuses) or missing from its host: the program cannot
  // start, and the page says why in place of its screen and keys.
  page.cannotFetch = () => {
    layout.classList.add('unserved');
    document.getElementById('unserved').hidden = false;
  };

  page.waitStartAgain = () => new Promise((resolve) => {
    startAgain = resolve;
    again.hidden = false;
    tellOver(true);
  });
  again.addEventListener('click', () => {
    if (!startAgain) return;
    const s = startAgain;
    startAgain = null;
    again.hidden = true;
    tellOver(false);
    s();
  });

  // The service worker comes once the program runs, so that its first
  // filling finds every file in the browser's cache, fetched once.
  function keepFiles() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(() => { /* the page works without it, online */ });
  }
  return page;
})();
