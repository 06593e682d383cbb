// A gradient: click the bar to add a knot, drag a knot along it (or off it, downwards, to
// remove it), pick the selected knot's colour and position.
import { fromHex, gradientAt, toHex } from '../colour_math.js';
import { newStroke } from '../api.js';

const BAR_SAMPLES = 256;
const REMOVE_DISTANCE = 36;  // pixels below the knots that remove the dragged knot

function copy(gradient) {
  return JSON.parse(JSON.stringify(gradient));
}

function clamp01(x) {
  return Math.min(1, Math.max(0, x));
}

export function gradientEditor(parameter, context) {
  let gradient = copy(parameter.value);
  let selected = 0;
  let dragging = false;

  const element = document.createElement('div');
  element.className = 'gradient';
  element.dataset.name = parameter.name;
  const bar = document.createElement('div');
  bar.className = 'gradient-bar';
  bar.title = 'Click to add a knot';
  const canvas = document.createElement('canvas');
  canvas.width = BAR_SAMPLES;
  canvas.height = 1;
  bar.append(canvas);
  const knotRow = document.createElement('div');
  knotRow.className = 'gradient-knots';

  const tools = document.createElement('div');
  tools.className = 'knot-tools';
  const colour = document.createElement('input');
  colour.type = 'color';
  colour.setAttribute('aria-label', 'Knot colour');
  const position = document.createElement('input');
  position.type = 'number';
  position.min = '0';
  position.max = '100';
  position.step = '0.5';
  position.setAttribute('aria-label', 'Knot position in percent');
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.textContent = 'Remove knot';
  const spacer = document.createElement('span');
  spacer.className = 'spacer';
  const positionLabel = document.createElement('span');
  positionLabel.textContent = 'at';
  tools.append(colour, positionLabel, position, document.createTextNode('%'), spacer, remove);
  element.append(bar, knotRow, tools);

  const send = (stroke) => context.edit(copy(gradient), stroke);

  const drawBar = () => {
    const g = canvas.getContext('2d');
    const row = g.createImageData(BAR_SAMPLES, 1);
    for (let x = 0; x < BAR_SAMPLES; x += 1) {
      const rgb = gradientAt(gradient, (x + 0.5) / BAR_SAMPLES);
      rgb.forEach((c, i) => { row.data[4 * x + i] = Math.round(clamp01(c) * 255); });
      row.data[4 * x + 3] = 255;
    }
    g.putImageData(row, 0, 0);
  };

  const drawKnots = () => {
    knotRow.replaceChildren(...gradient.knots.map((knot, index) => {
      const handle = document.createElement('button');
      handle.type = 'button';
      handle.className = 'knot' + (index === selected ? ' selected' : '');
      handle.style.left = `${clamp01(knot.position) * 100}%`;
      handle.style.background = toHex(knot.color);
      handle.setAttribute('aria-label', `Knot ${index + 1} at ${(knot.position * 100).toFixed(1)}%`);
      handle.addEventListener('pointerdown', (event) => startDrag(event, index));
      return handle;
    }));
  };

  const drawTools = () => {
    const knot = gradient.knots[selected];
    tools.hidden = !knot;
    if (!knot) return;
    colour.value = toHex(knot.color);
    if (document.activeElement !== position) position.value = (knot.position * 100).toFixed(1);
    remove.disabled = gradient.knots.length <= 1;
  };

  const draw = () => {
    selected = Math.min(selected, gradient.knots.length - 1);
    drawBar();
    drawKnots();
    drawTools();
  };

  // The knots are not drawn anew while one is dragged: the dragged element must stay.
  const startDrag = (event, index) => {
    event.preventDefault();
    selected = index;
    dragging = true;
    [...knotRow.children].forEach((handle, i) => handle.classList.toggle('selected', i === index));
    drawTools();
    const stroke = newStroke();
    const rect = knotRow.getBoundingClientRect();
    const target = event.currentTarget;
    target.setPointerCapture(event.pointerId);
    let removed = false;
    const move = (e) => {
      if (removed) return;
      if (e.clientY - rect.bottom > REMOVE_DISTANCE && gradient.knots.length > 1) {
        removed = true;
        gradient.knots.splice(selected, 1);
        draw();
        send(stroke);
        return;
      }
      gradient.knots[selected].position = clamp01((e.clientX - rect.left) / rect.width);
      drawBar();
      target.style.left = `${gradient.knots[selected].position * 100}%`;
      drawTools();
      send(stroke);
    };
    const end = () => {
      dragging = false;
      target.removeEventListener('pointermove', move);
      target.removeEventListener('pointerup', end);
      target.removeEventListener('pointercancel', end);
      draw();
    };
    target.addEventListener('pointermove', move);
    target.addEventListener('pointerup', end);
    target.addEventListener('pointercancel', end);
  };

  bar.addEventListener('click', (event) => {
    const rect = bar.getBoundingClientRect();
    const at = clamp01((event.clientX - rect.left) / rect.width);
    const neighbour = gradient.knots[selected] || { interpolation: 2, bias: 0.5, index: 0 };
    gradient.knots.push({
      color: gradientAt(gradient, at),
      brightness: 1,
      position: at,
      bias: 0.5,
      index: neighbour.index,
      interpolation: neighbour.interpolation,
    });
    selected = gradient.knots.length - 1;
    draw();
    send(null);
  });

  let colourStroke = null;
  colour.addEventListener('input', () => {
    colourStroke = colourStroke || newStroke();
    const knot = gradient.knots[selected];
    knot.color = fromHex(colour.value);
    knot.brightness = 1;
    drawBar();
    drawKnots();
    send(colourStroke);
  });
  colour.addEventListener('change', () => { colourStroke = null; });
  position.addEventListener('change', () => {
    const value = Number(position.value);
    if (!Number.isFinite(value)) return;
    gradient.knots[selected].position = clamp01(value / 100);
    draw();
    send(null);
  });
  remove.addEventListener('click', () => {
    if (gradient.knots.length <= 1) return;
    gradient.knots.splice(selected, 1);
    draw();
    send(null);
  });

  draw();
  return {
    element,
    update(next) {
      if (dragging || colourStroke) return;
      gradient = copy(next.value);
      draw();
    },
  };
}
