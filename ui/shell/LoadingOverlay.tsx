import '../styles/loading.css';
import { useLayoutEffect, useRef } from 'react';
import { holdBackground } from '../modality/inertBackground';

export function LoadingOverlay() {
  const overlay = useRef<HTMLDivElement>(null);
  // Until the data are in, the keyboard and assistive technology reach nothing behind it either.
  useLayoutEffect(() => (overlay.current === null ? undefined : holdBackground(overlay.current)), []);
  return (
    <div className="loading-overlay" ref={overlay}>
      <div className="loading-spinner" />
      <p className="loading-text">Loading data...</p>
    </div>
  );
}
