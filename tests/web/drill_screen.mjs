// The drill's screen as read off the page's canvas. Every putImageData on
// the canvas (one per frame) is recorded as 80 x 25 cells, each a letter for
// what it shows: its text colour (Y yellow, R red, W white, ...), '.' the
// blue dithered ground, ' ' plain black, 'k' something black drawn over the
// ground (the equation's black flash). The big glyphs and the layout come
// from the drill's own headers, so the test and the drill cannot disagree.
import {readFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const src = join(dirname(fileURLToPath(import.meta.url)), '../../src');

function constant(header, name) {
  const m = readFileSync(join(src, header), 'utf8').match(new RegExp(`${name} = (\\d+);`));
  if (!m) throw new Error(`${name} not found in ${header}`);
  return Number(m[1]);
}

export const LAYOUT = {
  top: constant('glyph/painter.h', 'GLYPH_TOP_ROW'),
  left: constant('glyph/painter.h', 'LEFT_OPERAND_COLUMN'),
  times: constant('glyph/painter.h', 'TIMES_COLUMN'),
  right: constant('glyph/painter.h', 'RIGHT_OPERAND_COLUMN'),
  equals: constant('glyph/painter.h', 'EQUALS_COLUMN'),
  answerTens: constant('glyph/painter.h', 'ANSWER_TENS_COLUMN'),
  answerOnes: constant('glyph/painter.h', 'ANSWER_ONES_COLUMN'),
  scoreHundreds: constant('drill/score.h', 'SCORE_HUNDREDS_COLUMN'),
  scoreTens: constant('drill/score.h', 'SCORE_TENS_COLUMN'),
  scoreOnes: constant('drill/score.h', 'SCORE_ONES_COLUMN'),
  scoreUnit: constant('drill/score.h', 'SCORE_UNIT_COLUMN'),
};

// The record screen's places (record/screen.h).
export const RECORD = {
  titleRow: constant('record/screen.h', 'TITLE_ROW'),
  labelColumn: constant('record/screen.h', 'FACTOR_LABEL_COLUMN'),
  firstCellColumn: constant('record/screen.h', 'FIRST_CELL_COLUMN'),
  cellColumns: constant('record/screen.h', 'CELL_COLUMNS'),
  firstFactRow: constant('record/screen.h', 'FIRST_FACT_ROW'),
  factRowStep: constant('record/screen.h', 'FACT_ROW_STEP'),
  legendRow: constant('record/screen.h', 'LEGEND_ROW'),
};

// The machine's screen size and its bell's pitch, as the program has them.
export const MACHINE = {
  width: constant('pc98/screen.h', 'GRAPHICS_WIDTH'),
  height: constant('pc98/screen.h', 'GRAPHICS_HEIGHT'),
  bellFrequency: constant('pc98/host.h', 'BELL_FREQUENCY'),
};

// The glyph font's rows, in its stored order: points, blank, 0-9, times, equals.
function readGlyphs() {
  const header = readFileSync(join(src, 'glyph/font.h'), 'utf8');
  const body = header.slice(header.indexOf('FONT_TEXT[] ='), header.indexOf('static_assert'));
  const text = [...body.matchAll(/"([ #]*)"/g)].map((m) => m[1]).join('');
  const rows = constant('glyph/font.h', 'GLYPH_ROWS');
  const small = constant('glyph/font.h', 'SMALL_WIDTH');
  const points = constant('glyph/font.h', 'POINTS_WIDTH');
  const cut = (at, width) => Array.from({length: rows}, (_, r) => text.slice(at + r * width, at + (r + 1) * width));
  const glyphs = {points: cut(0, points), digits: []};
  let at = points * rows;
  glyphs.blank = cut(at, small);
  at += small * rows;
  for (let d = 0; d < 10; ++d, at += small * rows) glyphs.digits.push(cut(at, small));
  glyphs.times = cut(at, small);
  glyphs.equals = cut(at + small * rows, small);
  if (at + 2 * small * rows !== text.length) throw new Error('glyph font not as expected');
  return glyphs;
}
export const GLYPHS = readGlyphs();

// Runs in the page before its scripts: records each frame's cells, counts
// the beeps that start, and keeps what the screen reader is told and any
// breach of the page's policy. Where an engine's driver runs it only once the
// page has loaded, the picture already drawn is the first frame. The canvas
// holds the picture at any size: each machine pixel is read at an output
// pixel wholly inside it where there is one; pixels mixed from several
// machine pixels match no colour of the machine's and count for nothing. At a
// scale that is not whole the ground's dither is drawn as the even colour it
// stands for.
export function recorder() {
  const record = {frames: [], beeps: 0, pitches: [], said: [], violations: []};
  window.__kuku = record;
  const names = {0x0000ff: '.', 0x00ff00: 'G', 0x00ffff: 'C', 0xff0000: 'R', 0xff00ff: 'M', 0xffff00: 'Y', 0xffffff: 'W'};
  const EVEN_GROUND = 0x0000bc;
  const WIDTH = 640, HEIGHT = 400;
  // Machine pixel i spans [i * out, (i + 1) * out) and output pixel o spans
  // [o * WIDTH, (o + 1) * WIDTH) in units of 1 / (WIDTH * out): the first
  // output pixel that starts inside it.
  const samples = (n, out) => Array.from({length: n}, (_, i) => Math.min(out - 1, Math.ceil(i * out / n)));
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    keep(this);
  };
  function keep(context) {
    // A canvas laid out to nothing (the page saying why it cannot start)
    // holds no picture.
    if (context.canvas.width === 0 || context.canvas.height === 0) return;
    const {width, height, data} = context.getImageData(0, 0, context.canvas.width, context.canvas.height);
    const xs = samples(WIDTH, width), ys = samples(HEIGHT, height);
    let cells = '';
    let black = 0;
    for (let row = 0; row < HEIGHT / 16; ++row) {
      for (let column = 0; column < WIDTH / 8; ++column) {
        const inks = {};
        let ink = null, blue = 0, even = 0, dark = 0, off = 0;
        for (let y = row * 16; y < row * 16 + 16; ++y) {
          for (let x = column * 8; x < column * 8 + 8; ++x) {
            const i = (ys[y] * width + xs[x]) * 4;
            const c = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
            // The ground's dither is blue where x + y is odd.
            const ground = (x + y) % 2 === 1;
            if (c === EVEN_GROUND) {
              ++even;
            } else if (c === 0x0000ff) {
              ++blue;
              if (!ground) ++off;
            } else if (c === 0) {
              ++dark;
              if (ground) ++off;
            } else if (names[c]) {
              inks[names[c]] = (inks[names[c]] || 0) + 1;
              if (!ink || inks[names[c]] > inks[ink]) ink = names[c];
            }
          }
        }
        const grounded = even > 0 ? dark === 0 : off === 0;
        cells += ink || (blue + even === 0 ? ' ' : grounded ? '.' : 'k');
        if (!ink && blue + even === 0) ++black;
      }
    }
    record.frames.push({cells, blank: black === cells.length, t: performance.now(), width, height});
  }
  document.addEventListener('securitypolicyviolation', (e) => record.violations.push(e.violatedDirective));
  // The program may start, and speak, before DOMContentLoaded reaches this
  // page's listeners (when its wasm was ready first): what it said by then
  // is in the region.
  function listen() {
    const said = document.getElementById('said');
    // Another page than the drill's (where the pupil went from it) says nothing.
    if (!said) return;
    if (said.textContent) record.said.push(said.textContent);
    new MutationObserver(() => record.said.push(said.textContent)).observe(said, {childList: true, characterData: true});
  }
  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', listen);
  } else {
    listen();
    keep(document.getElementById('screen').getContext('2d'));
  }
  const Base = window.AudioContext;
  if (Base) {
    window.AudioContext = class extends Base {
      createOscillator() {
        const o = super.createOscillator();
        const start = o.start.bind(o);
        o.start = (...a) => {
          record.beeps += 1;
          record.pitches.push(o.frequency.value);
          return start(...a);
        };
        return o;
      }
    };
  }
}

// One frame's cells, read by column and row counted from 1.
export class Screen {
  constructor(frame) {
    this.cells = frame.cells;
    this.blank = frame.blank;
    this.t = frame.t;
    this.size = [frame.width, frame.height];  // the canvas's, in device pixels
  }
  at(column, row) { return this.cells[(row - 1) * 80 + column - 1]; }
  // The cells as text, a line a row, for a failure's message.
  dump() { return this.cells.match(/.{80}/g).join('\n'); }
  ink(column, row) { return 'YRWk'.includes(this.at(column, row)); }
  // The colour of a glyph drawn at column, or null when that glyph is not there.
  glyphColour(glyph, column, top = LAYOUT.top) {
    let colour = null;
    for (let r = 0; r < glyph.length; ++r) {
      for (let c = 0; c < glyph[r].length; ++c) {
        const cell = this.at(column + c, top + r);
        if ((glyph[r][c] === '#') !== this.ink(column + c, top + r)) return null;
        if (glyph[r][c] === '#') colour = colour ?? cell;
      }
    }
    return colour ?? ' ';
  }
  digitAt(column) {
    for (let d = 0; d < 10; ++d) {
      const colour = this.glyphColour(GLYPHS.digits[d], column);
      if (colour) return {digit: d, colour};
    }
    return null;
  }
  // The question on screen: its factors and colour; null when it is not all there.
  question() {
    const left = this.digitAt(LAYOUT.left), right = this.digitAt(LAYOUT.right);
    const times = this.glyphColour(GLYPHS.times, LAYOUT.times), equals = this.glyphColour(GLYPHS.equals, LAYOUT.equals);
    if (!left || !right || !times || !equals) return null;
    const open = this.glyphColour(GLYPHS.blank, LAYOUT.answerTens) && this.glyphColour(GLYPHS.blank, LAYOUT.answerOnes);
    return {left: left.digit, right: right.digit, colour: left.colour, open: Boolean(open)};
  }
  // The answer shown in big digits, or null.
  answer() {
    const ones = this.digitAt(LAYOUT.answerOnes);
    if (!ones) return null;
    const tens = this.digitAt(LAYOUT.answerTens);
    return {value: (tens ? tens.digit * 10 : 0) + ones.digit, colour: ones.colour};
  }
  // The score screen's number, or null.
  score() {
    if (this.glyphColour(GLYPHS.points, LAYOUT.scoreUnit) !== 'Y') return null;
    const digit = (column) => this.digitAt(column)?.digit;
    const hundreds = this.glyphColour(GLYPHS.blank, LAYOUT.scoreHundreds) ? 0 : digit(LAYOUT.scoreHundreds);
    const tens = this.glyphColour(GLYPHS.blank, LAYOUT.scoreTens) ? 0 : digit(LAYOUT.scoreTens);
    const ones = digit(LAYOUT.scoreOnes);
    if (hundreds === undefined || tens === undefined || ones === undefined) return null;
    return hundreds * 100 + tens * 10 + ones;
  }
  // Text written in the cells from column to column + count - 1 of a row.
  textIn(row, column, count) {
    for (let c = column; c < column + count; ++c) if (this.ink(c, row)) return true;
    return false;
  }
  // The quit prompt's row holds text.
  asksToQuit() { return this.textIn(25, 16, 28); }
  // The labels of the start-up screen: white, red and the reversed F1 line.
  labelsShown() { return this.textIn(22, 1, 12) && this.at(1, 23) !== '.' && this.textIn(25, 1, 10); }
  // The record screen: its yellow title, the legend's first sample in green.
  recordShown() {
    return this.at(RECORD.labelColumn, RECORD.titleRow) === 'Y' && this.at(RECORD.labelColumn, RECORD.legendRow) === 'G';
  }
  // The record screen's table: each fact shown as asked, by the colour of its
  // box ('G' right at once, 'Y' right after a retry, 'R' missed), as
  // {'3x4': 'G'}; the facts never asked (on black) left out.
  facts() {
    const shown = {};
    for (let left = 0; left < 10; ++left) {
      for (let right = 0; right < 10; ++right) {
        const box = this.at(RECORD.firstCellColumn + RECORD.cellColumns * right, RECORD.firstFactRow + RECORD.factRowStep * left);
        if (box !== ' ') shown[`${left}x${right}`] = box;
      }
    }
    return shown;
  }
}
