// A spline curve: drag knots and their tangent handles; double-click to add a knot; select a
// knot and press Delete to remove it. Knots stay in x order, as the curve needs them.
import { newStroke } from '../api.js';

const SVG = 'http://www.w3.org/2000/svg';
const TANGENTS_SET = 0x10000;
const VIEW = { x0: -0.06, x1: 1.06, y0: -0.1, y1: 1.1 };
const WIDE = 1.6;  // x is drawn this much wider than y, so that the editor is wider than tall

function copy(curve) {
  return JSON.parse(JSON.stringify(curve));
}

function add(a, b) {
  return [a[0] + b[0], a[1] + b[1], 0];
}

// The tangents the host gives a knot whose own are not set: along the neighbours' chord, a
// third of the way to each in x.
function tangentsOf(knots, i) {
  const knot = knots[i];
  if (knot.flags & TANGENTS_SET) return [knot.leftTangent, knot.rightTangent];
  const previous = knots[Math.max(0, i - 1)].position;
  const next = knots[Math.min(knots.length - 1, i + 1)].position;
  const span = next[0] - previous[0];
  if (!(Math.abs(span) > 0)) return [[0, 0, 0], [0, 0, 0]];
  const slope = [(next[0] - previous[0]) / span, (next[1] - previous[1]) / span, 0];
  const along = (d) => [slope[0] * d, slope[1] * d, 0];
  return [along((previous[0] - knot.position[0]) / 3), along((next[0] - knot.position[0]) / 3)];
}

function element(name, attributes) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  return node;
}

export function splineEditor(parameter, context) {
  let curve = copy(parameter.value);
  let selected = -1;
  let dragging = false;

  const wrapper = document.createElement('div');
  wrapper.className = 'spline';
  wrapper.dataset.name = parameter.name;
  const svg = element('svg', {
    viewBox: `${VIEW.x0 * WIDE} ${-VIEW.y1} ${(VIEW.x1 - VIEW.x0) * WIDE} ${VIEW.y1 - VIEW.y0}`,
    tabindex: '0',
    role: 'img',
    'aria-label': `${parameter.label}: curve editor`,
  });
  const hint = document.createElement('div');
  hint.className = 'hint';
  hint.textContent = 'Drag knots and handles · double-click to add · Delete removes the selected knot';
  wrapper.append(svg, hint);

  const send = (stroke) => context.edit(copy(curve), stroke);
  // SVG y runs down: the curve is drawn at (x, -y).
  const point = (p) => `${p[0] * WIDE},${-p[1]}`;
  const toCurve = (event) => {
    const matrix = svg.getScreenCTM().inverse();
    const p = new DOMPoint(event.clientX, event.clientY).matrixTransform(matrix);
    return [p.x / WIDE, -p.y];
  };
  const radius = () => (VIEW.y1 - VIEW.y0) / 55;

  const draw = () => {
    const knots = curve.knots;
    const parts = [];
    for (const v of [0.25, 0.5, 0.75]) {
      parts.push(element('line', { class: 'grid', x1: v * WIDE, y1: 0, x2: v * WIDE, y2: -1 }));
      parts.push(element('line', { class: 'grid', x1: 0, y1: -v, x2: WIDE, y2: -v }));
    }
    parts.push(element('rect', { class: 'grid', x: 0, y: -1, width: WIDE, height: 1, fill: 'none' }));
    if (knots.length > 0) {
      let d = `M ${VIEW.x0 * WIDE},${-knots[0].position[1]} L ${point(knots[0].position)}`;
      for (let i = 0; i + 1 < knots.length; i += 1) {
        const right = tangentsOf(knots, i)[1];
        const left = tangentsOf(knots, i + 1)[0];
        d += ` C ${point(add(knots[i].position, right))} ${point(add(knots[i + 1].position, left))} ${point(knots[i + 1].position)}`;
      }
      d += ` L ${VIEW.x1 * WIDE},${-knots[knots.length - 1].position[1]}`;
      parts.push(element('path', { class: 'curve', d }));
    }
    knots.forEach((knot, i) => {
      const [left, right] = tangentsOf(knots, i);
      const handles = [];
      if (i > 0) handles.push(['left', add(knot.position, left)]);
      if (i + 1 < knots.length) handles.push(['right', add(knot.position, right)]);
      for (const [side, at] of handles) {
        parts.push(element('line', { class: 'handle-line', x1: knot.position[0] * WIDE, y1: -knot.position[1], x2: at[0] * WIDE, y2: -at[1] }));
        const handle = element('circle', { class: 'tangent-point', cx: at[0] * WIDE, cy: -at[1], r: radius() * 0.8 });
        handle.addEventListener('pointerdown', (event) => dragTangent(event, i, side));
        parts.push(handle);
      }
    });
    knots.forEach((knot, i) => {
      const dot = element('circle', {
        class: 'knot-point' + (i === selected ? ' selected' : ''),
        cx: knot.position[0] * WIDE, cy: -knot.position[1], r: radius(),
      });
      dot.addEventListener('pointerdown', (event) => dragKnot(event, i));
      parts.push(dot);
    });
    svg.replaceChildren(...parts);
  };

  const drag = (event, move) => {
    event.preventDefault();
    event.stopPropagation();
    dragging = true;
    const stroke = newStroke();
    svg.setPointerCapture(event.pointerId);
    const onMove = (e) => {
      move(toCurve(e), e);
      draw();
      send(stroke);
    };
    const end = () => {
      dragging = false;
      svg.removeEventListener('pointermove', onMove);
      svg.removeEventListener('pointerup', end);
      svg.removeEventListener('pointercancel', end);
    };
    svg.addEventListener('pointermove', onMove);
    svg.addEventListener('pointerup', end);
    svg.addEventListener('pointercancel', end);
  };

  const dragKnot = (event, i) => {
    selected = i;
    svg.focus();
    draw();
    drag(event, ([x, y]) => {
      const knots = curve.knots;
      const low = i > 0 ? knots[i - 1].position[0] : 0;
      const high = i + 1 < knots.length ? knots[i + 1].position[0] : 1;
      knots[i].position = [Math.min(high, Math.max(low, x)), Math.min(VIEW.y1, Math.max(VIEW.y0, y)), 0];
    });
  };

  // Both tangents become the knot's own; the other one turns along, keeping its length,
  // unless Alt is held.
  const dragTangent = (event, i, side) => {
    selected = i;
    drag(event, ([x, y], e) => {
      const knot = curve.knots[i];
      const [left, right] = tangentsOf(curve.knots, i);
      let tangent = [x - knot.position[0], y - knot.position[1], 0];
      tangent[0] = side === 'left' ? Math.min(0, tangent[0]) : Math.max(0, tangent[0]);
      const other = side === 'left' ? right : left;
      let turned = other;
      if (!e.altKey) {
        const length = Math.hypot(other[0], other[1]);
        const own = Math.hypot(tangent[0], tangent[1]) || 1;
        turned = [-tangent[0] * length / own, -tangent[1] * length / own, 0];
      }
      knot.flags |= TANGENTS_SET;
      knot.leftTangent = side === 'left' ? tangent : turned;
      knot.rightTangent = side === 'left' ? turned : tangent;
    });
  };

  svg.addEventListener('dblclick', (event) => {
    const [x, y] = toCurve(event);
    if (x <= 0 || x >= 1) return;
    const knots = curve.knots;
    let at = knots.findIndex((knot) => knot.position[0] > x);
    if (at < 0) at = knots.length;
    knots.splice(at, 0, { position: [x, Math.min(1, Math.max(0, y)), 0], flags: 0, leftTangent: [0, 0, 0], rightTangent: [0, 0, 0] });
    selected = at;
    draw();
    send(null);
  });
  svg.addEventListener('keydown', (event) => {
    if ((event.key === 'Delete' || event.key === 'Backspace') && selected >= 0 && curve.knots.length > 2) {
      event.preventDefault();
      curve.knots.splice(selected, 1);
      selected = -1;
      draw();
      send(null);
    }
  });

  draw();
  return {
    element: wrapper,
    update(next) {
      if (dragging) return;
      curve = copy(next.value);
      if (selected >= curve.knots.length) selected = -1;
      draw();
    },
  };
}
