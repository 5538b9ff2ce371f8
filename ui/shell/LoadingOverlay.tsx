import '../styles/loading.css';

export function LoadingOverlay() {
  return (
    <div className="loading-overlay">
      <div className="loading-spinner" />
      <p className="loading-text">Loading data...</p>
    </div>
  );
}
