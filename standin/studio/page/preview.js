// The live preview: images come as the server renders them (a coarse pass first, then the
// full size), and dragging the planet turns it.
import { newStroke, post } from './api.js';

const TURN_PER_WIDTH = Math.PI;  // a drag across the whole image turns the planet half round

export class Preview {
  constructor(canvas, note, status, hooks) {
    this.canvas = canvas;
    this.note = note;
    this.status = status;
    this.hooks = hooks;  // image(image), turned(state), error(error)
    this.sequence = 0;
    this.coarse = document.createElement('canvas');
    this.listenForTurns();
  }

  async run() {
    for (;;) {
      try {
        const response = await fetch(`/api/image?after=${this.sequence}`);
        if (response.status === 204) continue;
        const type = response.headers.get('Content-Type') || '';
        if (type.startsWith('application/json')) {
          const body = await response.json();
          if (!response.ok) throw new Error(body.error);
          this.sequence = body.sequence;
          this.showNote(body.error);
          continue;
        }
        const image = {
          sequence: Number(response.headers.get('X-Preview-Sequence')),
          width: Number(response.headers.get('X-Preview-Width')),
          height: Number(response.headers.get('X-Preview-Height')),
          refined: response.headers.get('X-Preview-Refined') === '1',
          milliseconds: Number(response.headers.get('X-Preview-Milliseconds')),
          rgb: new Uint8Array(await response.arrayBuffer()),
        };
        this.sequence = image.sequence;
        this.draw(image);
        this.hooks.image(image);
      } catch (error) {
        this.status.textContent = 'The studio does not answer; is it still running?';
        await new Promise((resolve) => setTimeout(resolve, 1000));
      }
    }
  }

  showNote(text) {
    this.note.hidden = !text;
    this.note.textContent = text || '';
  }

  draw(image) {
    const pixels = new ImageData(image.width, image.height);
    for (let i = 0, j = 0; i < image.rgb.length; i += 3, j += 4) {
      pixels.data[j] = image.rgb[i];
      pixels.data[j + 1] = image.rgb[i + 1];
      pixels.data[j + 2] = image.rgb[i + 2];
      pixels.data[j + 3] = 255;
    }
    const g = this.canvas.getContext('2d');
    if (image.refined) {
      if (this.canvas.width !== image.width || this.canvas.height !== image.height) {
        this.canvas.width = image.width;
        this.canvas.height = image.height;
      }
      g.putImageData(pixels, 0, 0);
    } else {
      this.coarse.width = image.width;
      this.coarse.height = image.height;
      this.coarse.getContext('2d').putImageData(pixels, 0, 0);
      g.imageSmoothingEnabled = true;
      g.imageSmoothingQuality = 'high';
      g.drawImage(this.coarse, 0, 0, this.canvas.width, this.canvas.height);
    }
    this.canvas.dataset.sequence = String(image.sequence);
    this.canvas.dataset.refined = String(image.refined);
    this.showNote('');
    const size = `${image.width} × ${image.height}`;
    this.status.textContent = image.refined
      ? `Rendered ${size} in ${Math.round(image.milliseconds)} ms`
      : `Coarse pass ${size} in ${Math.round(image.milliseconds)} ms, refining…`;
  }

  listenForTurns() {
    let last = null;
    let stroke = null;
    let pending = [0, 0];
    let sending = false;
    const flush = () => {
      if (sending || (pending[0] === 0 && pending[1] === 0)) return;
      const [yaw, pitch] = pending;
      pending = [0, 0];
      sending = true;
      post('/api/turn', { yaw, pitch, stroke })
        .then((state) => this.hooks.turned(state))
        .catch((error) => this.hooks.error(error))
        .finally(() => {
          sending = false;
          flush();
        });
    };
    this.canvas.addEventListener('pointerdown', (event) => {
      last = [event.clientX, event.clientY];
      stroke = newStroke();
      this.canvas.setPointerCapture(event.pointerId);
      this.canvas.classList.add('turning');
    });
    this.canvas.addEventListener('pointermove', (event) => {
      if (!last) return;
      const perPixel = TURN_PER_WIDTH / this.canvas.getBoundingClientRect().width;
      pending[0] += (event.clientX - last[0]) * perPixel;
      pending[1] -= (event.clientY - last[1]) * perPixel;
      last = [event.clientX, event.clientY];
      flush();
    });
    const end = () => {
      last = null;
      this.canvas.classList.remove('turning');
    };
    this.canvas.addEventListener('pointerup', end);
    this.canvas.addEventListener('pointercancel', end);
  }
}
